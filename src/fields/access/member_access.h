// The reading half of the accessors that hand out one record member: the
// CRC-error check of the record that holds it, then the member's bytes, a
// text cut to the field's size, or a real in the caller's form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fields/access/field_access.h"
#include "fields/records/record_layouts.h"
#include "foundation/util/string_helpers.h"

inline bool Damaged(const RecordHeaderStructure& header) { return header.crcError != 0; }

inline uint8_t ReadMember(const RecordHeaderStructure& header, const void* member, std::size_t size, void* value)
{
    if (Damaged(header))
        return fieldrc::DamagedRecord;
    std::memcpy(value, member, size);
    return fieldrc::Ok;
}

inline uint8_t ReadText(const RecordHeaderStructure& header, const char* member, std::size_t fieldSize, void* value)
{
    if (Damaged(header))
        return fieldrc::DamagedRecord;
    strncpy0(static_cast<char*>(value), member, fieldSize);
    return fieldrc::Ok;
}

// A real as the host reads it (a 4-byte float) or as the register keeps it.
inline void PutReal(double real, void* value, bool sdk)
{
    if (sdk) {
        const auto narrow = static_cast<float>(real);
        std::memcpy(value, &narrow, sizeof narrow);
    } else {
        std::memcpy(value, &real, sizeof real);
    }
}

inline uint8_t ReadReal(const RecordHeaderStructure& header, double member, void* value, bool sdk)
{
    if (Damaged(header))
        return fieldrc::DamagedRecord;
    PutReal(member, value, sdk);
    return fieldrc::Ok;
}
