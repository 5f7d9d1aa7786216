// What the CAN manager reads of the register on its send path, which the
// fuzzer never takes: the fields and the host link's status words, answered
// as a register with nothing to report. The receive path reaches none of it.
#include "fields/access/field_access.h"
#include "link/services/host_link.h"

#include <cstring>

uint8_t GetFieldValue(uint16_t, void* value, bool)
{
    std::memset(value, 0, sizeof(FieldStorage::_raw));
    return 0;
}

int8_t GetSecurityLevel() { return 0; }
uint16_t GetDeliveryStatus(bool) { return 0; }
uint16_t GetDeliveryCode(bool) { return 0; }
uint8_t GetMachineStatus(bool) { return 0; }
uint8_t GetPrinterStatus(bool) { return 0; }
