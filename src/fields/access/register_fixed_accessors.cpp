// Register fields whose behaviour the catalogue fixes on its own.
#include <cstring>

#include "fields/access/field_access.h"
#include "fields/access/register_accessors.h"

// Fields 114-118 address the port table through QVPPortIX, which starts one
// past the table's ten entries and is changed by nothing: every read and
// write answers 112 and touches nothing.
uint16_t QVPPortIX = 10;

namespace {

uint8_t PortEntryMissing() { return fieldrc::NoSuchEntry; }

uint8_t ReadsZero(void* value)
{
    const int16_t zero = 0;
    std::memcpy(value, &zero, sizeof zero);
    return fieldrc::Ok;
}

}  // namespace

uint8_t GetADCCode(void* v, bool) { return ReadsZero(v); }
uint8_t GetRawADC(void* v, bool) { return ReadsZero(v); }
uint8_t GetFSPort(void*, bool) { return PortEntryMissing(); }
uint8_t SetFSPort(const void*, bool, bool) { return PortEntryMissing(); }
uint8_t GetFSBaud(void*, bool) { return PortEntryMissing(); }
uint8_t SetFSBaud(const void*, bool, bool) { return PortEntryMissing(); }
uint8_t GetFSRetries(void*, bool) { return PortEntryMissing(); }
uint8_t SetFSRetries(const void*, bool, bool) { return PortEntryMissing(); }
uint8_t GetFSTxEnable(void*, bool) { return PortEntryMissing(); }
uint8_t SetFSTxEnable(const void*, bool, bool) { return PortEntryMissing(); }
uint8_t GetFSTimeout(void*, bool) { return PortEntryMissing(); }
uint8_t SetFSTimeout(const void*, bool, bool) { return PortEntryMissing(); }
