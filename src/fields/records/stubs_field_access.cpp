// Weak stand-ins for the two field access calls the records make. They sit
// in a file of their own so that, once the field access core is linked, no
// other stand-in drags them in beside the real ones.
#include "stubs_records.h"

#include <cstdio>

__attribute__((weak)) uint8_t GetFieldSecurity(uint16_t fieldNum, int8_t*)
{
    char text[48];
    std::snprintf(text, sizeof text, "GetFieldSecurity(%u)", unsigned(fieldNum));
    records_stub_calls().emplace_back(text);
    return 33;  // not in the catalogue: the caller falls back to its own class
}

__attribute__((weak)) uint8_t SetFieldValue(uint16_t fieldNum, void* value, bool writeToDB, bool)
{
    char text[64];
    const int32_t v = value ? *static_cast<const int32_t*>(value) : 0;
    std::snprintf(text, sizeof text, "SetFieldValue(%u, %d, %d)", unsigned(fieldNum), int(v), int(writeToDB));
    records_stub_calls().emplace_back(text);
    return 0;
}
