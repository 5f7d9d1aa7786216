// How the field devices and the tank inventory read a field as a value of
// its own type: a read that fails gives false, or the fallback the caller
// names, and is not logged (the caller decides what a failed read means).
#pragma once

#include "fields/access/field_access.h"

#include <cstdint>
#include <cstring>

namespace field_device {

// Reads one field into out; false when the read fails.
template <typename T>
bool read_field(uint16_t field, T& out)
{
    FieldStorage value{};
    if (GetFieldValue(field, &value, false) != fieldrc::Ok)
        return false;
    std::memcpy(&out, value._raw, sizeof out);
    return true;
}

// One field's value, or fallback when the read fails.
template <typename T>
T field_or(uint16_t field, T fallback)
{
    T value{};
    return read_field(field, value) ? value : fallback;
}

}  // namespace field_device
