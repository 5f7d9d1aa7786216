// What the tests of the analog-port and tank fields share: a value in the
// form a setter takes, written and read through the field functions, and
// whether a record's copy in the record image holds what the live record
// holds (it was committed).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fields/access/field_access.h"
#include "fields/records/persistent_records.h"

namespace analogtest {

// A value as a setter takes it: a byte, a 16- or 32-bit integer, a real (an
// 8-byte double, a 4-byte float in host form) or a text.
struct Value {
    char kind;  // 'b' byte, 'h' 16-bit, 'i' 32-bit, 'r' real, 't' text
    double number;
    const char* text = nullptr;
};

inline FieldStorage Storage(Value v, bool sdk = false)
{
    FieldStorage s{};
    switch (v.kind) {
    case 'b': s._Byte = static_cast<uint8_t>(v.number); break;
    case 'h': s._sInteger = static_cast<int16_t>(v.number); break;
    case 'i': s._sLong = static_cast<int32_t>(v.number); break;
    case 't': std::strncpy(s._Text, v.text, sizeof s._Text - 1); break;
    default:
        if (sdk) {
            const auto narrow = static_cast<float>(v.number);
            std::memcpy(&s, &narrow, sizeof narrow);
        } else {
            s._fFloat = v.number;
        }
        break;
    }
    return s;
}

inline uint8_t Put(uint16_t field, Value v, bool writeToDB = true, bool sdk = false)
{
    FieldStorage s = Storage(v, sdk);
    return SetFieldValue(field, &s, writeToDB, sdk);
}

// The value read back as a number (a text reads 0: see TextOf), with the
// read's result in *rc.
inline double Got(uint16_t field, char kind, uint8_t* rc, bool sdk = false)
{
    FieldStorage s{};
    *rc = GetFieldValue(field, &s, sdk);
    switch (kind) {
    case 'b': return s._Byte;
    case 'h': return s._sInteger;
    case 'i': return s._sLong;
    case 't': return 0;
    default:
        if (sdk) {
            float narrow = 0;
            std::memcpy(&narrow, &s, sizeof narrow);
            return narrow;
        }
        return s._fFloat;
    }
}

inline double Got(uint16_t field, char kind)
{
    uint8_t rc = 0;
    const double v = Got(field, kind, &rc);
    EXPECT_EQ(rc, 0) << "field " << field;
    return v;
}

inline std::string TextOf(uint16_t field, uint8_t expectRc = 0)
{
    FieldStorage s{};
    EXPECT_EQ(GetFieldValue(field, &s, false), expectRc) << "field " << field;
    return s._Text;
}

// Whether the record image's copy of a live record holds the same bytes.
template <typename T, typename Slot>
bool InImage(const T& live, const Slot& slot)
{
    return std::memcmp(&live, &slot.record, sizeof live) == 0;
}

}  // namespace analogtest
