// The field tables and values of a simulated board. The register learns a
// board's fields from its type, width and security tables, so the simulator
// can choose them: a mix of every type class, with the firmware version text
// at field 60 as the boards report it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct Field {
    uint8_t type;   // type code (0 text, 1 i16, 2 date, 3 time, 4 i32, 5 volume, 6 real, 7 u8, 100 list)
    uint8_t width;  // text width in characters
    int8_t security;
    std::array<uint8_t, 40> value;  // host order; texts with their zero
};

class FieldTable {
public:
    explicit FieldTable(unsigned count);
    unsigned count() const { return static_cast<unsigned>(fields_.size()); }
    const Field& at(unsigned n) const { return fields_[n]; }
    // Bytes of a value on the wire (a text with its zero).
    unsigned wire_size(unsigned n) const;
    // Writes a value given as text ("v1.19.00", "-42", "3.5") in host order.
    bool set_from_text(unsigned n, const std::string& text);
    // Value to wire bytes and back (numbers big-endian on the wire).
    std::vector<uint8_t> to_wire(unsigned n) const;
    bool from_wire(unsigned n, const uint8_t* data, unsigned len);
    // The value as JSON (a string for texts, a number otherwise).
    std::string to_json(unsigned n) const;

private:
    std::vector<Field> fields_;
};

}  // namespace sim
