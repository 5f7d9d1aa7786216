/*
 * Switches a service by writing its index and then its activation under DBmutex, and falls back to
 * delivery control's own flags when either write fails.
 */
#include "tests/delivery/control/delivery_test_support.h"

#include "delivery/control/delivery_control.h"
#include "fields/access/field_access.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"

#include <mutex>

namespace qvtest {

bool set_service(uint16_t service, bool yes)
{
    std::lock_guard lock(DBmutex);
    FieldStorage ix{};
    ix._uInteger = service;
    FieldStorage activated{};
    // The values run backwards: 0 is on and 1 is off, in the fallback flags too.
    activated._List = yes ? 0 : 1;
    if (SetFieldValue(QVRF_ServiceIX, &ix, false, false) == 0
        && SetFieldValue(QVRF_ServiceActivated, &activated, true, false) == 0)
        return true;
    if (service == 14)
        PumpControlEnabled = activated._List;
    else if (service == 15)
        WasteOilEnabled = activated._List;
    return false;
}

}  // namespace qvtest
