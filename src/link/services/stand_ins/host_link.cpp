// Stands in for the host link (link/services/host_link.h). The security level
// decides who may change which settings; until it is worked out from the
// register's state, the lowest level is answered, at which only open fields
// may be written. No host polls, so the host watchdog has nothing to watch
// and no switch position is reported.
#include "link/services/host_link.h"

#include "fields/access/field_access.h"
#include "fields/field_numbers.h"

uint16_t QVPFlags = 0;

int8_t GetSecurityLevel() { return 0; }

// No status is reported until the host link works the words out.
uint16_t GetDeliveryStatus(bool) { return 0; }
uint16_t GetDeliveryCode(bool) { return 0; }

uint8_t CheckSlaveTimer()
{
    FieldStorage value{};
    return GetFieldValue(QVRF_AffectOfQVRHost, &value, false) == fieldrc::Ok ? value._List : 0;
}

void EmulateRedSwitch() { }
