#include "sim/board/board_fields.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sim {

namespace {

// The board's own classification of its field type codes: 0-9 stand for
// themselves, 10-99 for their tens (20-70 all count as 10), above 99 a list.
// It is kept apart from the register's so that a fault there shows up as a
// disagreement on the wire.
unsigned type_class(uint8_t t)
{
    if (t > 99)
        return 100;
    if (t >= 10) {
        const unsigned tens = t / 10U * 10U;
        return tens >= 20 && tens <= 70 ? 10 : tens;
    }
    return t;
}

bool big_endian(unsigned c) { return c == 1 || c == 4 || c == 5 || c == 6 || c == 80 || c == 90; }

constexpr uint8_t kPattern[] = {0, 1, 4, 5, 6, 7, 100};

}  // namespace

FieldTable::FieldTable(unsigned count)
    : fields_(count)
{
    for (unsigned n = 0; n < count; ++n) {
        Field& f = fields_[n];
        f.type = kPattern[n % sizeof kPattern];
        f.width = f.type == 0 ? 20 : 0;
        f.security = static_cast<int8_t>(n % 5 == 4 ? 9 : n % 5);
        f.value.fill(0);
    }
    auto text = [&](unsigned n, uint8_t type, uint8_t width, const char* value) {
        if (n >= count)
            return;
        fields_[n].type = type;
        fields_[n].width = width;
        set_from_text(n, value);
    };
    for (unsigned n = 0; n < count; ++n)
        if (fields_[n].type == 0)
            set_from_text(n, "F" + std::to_string(n));
        else
            set_from_text(n, std::to_string(n));
    text(60, 0, 10, "v1.19.00");
    text(61, 2, 8, "01/02/25");
    text(62, 3, 8, "12:34:56");
    text(63, 0, 35, "a text field of thirty-five chars..");
}

unsigned FieldTable::wire_size(unsigned n) const
{
    const Field& f = fields_[n];
    switch (type_class(f.type)) {
    case 0: return f.width + 1U;
    case 1: return 2;
    case 2:
    case 3: return 9;
    case 4:
    case 5:
    case 6:
    case 80:
    case 90: return 4;
    default: return 1;
    }
}

bool FieldTable::set_from_text(unsigned n, const std::string& text)
{
    if (n >= fields_.size())
        return false;
    Field& f = fields_[n];
    const unsigned c = type_class(f.type);
    f.value.fill(0);
    if (c == 0 || c == 2 || c == 3) {
        const unsigned room = wire_size(n) - 1;
        std::memcpy(f.value.data(), text.data(), std::min<size_t>(text.size(), room));
        return text.size() <= room;
    }
    if (c == 6 || c == 80 || c == 90) {
        const float v = std::strtof(text.c_str(), nullptr);
        std::memcpy(f.value.data(), &v, sizeof v);
        return true;
    }
    const long v = std::strtol(text.c_str(), nullptr, 0);
    std::memcpy(f.value.data(), &v, wire_size(n));
    return true;
}

std::vector<uint8_t> FieldTable::to_wire(unsigned n) const
{
    const unsigned size = wire_size(n);
    std::vector<uint8_t> out(fields_[n].value.begin(), fields_[n].value.begin() + size);
    const unsigned c = type_class(fields_[n].type);
    if (c == 0)
        out.resize(std::strlen(reinterpret_cast<const char*>(out.data())) + 1);
    if (big_endian(c))
        std::reverse(out.begin(), out.end());
    return out;
}

bool FieldTable::from_wire(unsigned n, const uint8_t* data, unsigned len)
{
    const unsigned c = type_class(fields_[n].type);
    const unsigned size = wire_size(n);
    if (c == 0 ? (len == 0 || len > size || data[len - 1] != 0) : len != size)
        return false;
    Field& f = fields_[n];
    f.value.fill(0);
    std::memcpy(f.value.data(), data, len);
    if (big_endian(c))
        std::reverse(f.value.begin(), f.value.begin() + len);
    return true;
}

std::string FieldTable::to_json(unsigned n) const
{
    const Field& f = fields_[n];
    const unsigned c = type_class(f.type);
    char buf[64];
    if (c == 0 || c == 2 || c == 3) {
        std::string s = "\"";
        for (const char* p = reinterpret_cast<const char*>(f.value.data()); *p; ++p) {
            if (*p == '"' || *p == '\\')
                s += '\\';
            if (static_cast<unsigned char>(*p) < 0x20 || static_cast<unsigned char>(*p) > 0x7E) {
                std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(*p));
                s += buf;
            } else {
                s += *p;
            }
        }
        return s + "\"";
    }
    if (c == 6 || c == 80 || c == 90) {
        float v = 0;
        std::memcpy(&v, f.value.data(), sizeof v);
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
        return buf;
    }
    long v = 0;
    if (c == 1) {
        int16_t x = 0;
        std::memcpy(&x, f.value.data(), 2);
        v = x;
    } else if (c == 4 || c == 5) {
        int32_t x = 0;
        std::memcpy(&x, f.value.data(), 4);
        v = x;
    } else {
        v = f.value[0];
    }
    return std::to_string(v);
}

}  // namespace sim
