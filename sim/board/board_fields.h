// The field tables and values of a simulated board. The register learns a
// board's fields from its type, width and security tables. The fields the
// register writes to a board or reads from it have the types, widths and
// security classes of the register's field catalogue, written out here from
// that catalogue's description rather than taken from the register's code, so
// that a register pushing a value of the wrong width or form disagrees with
// the board on the wire. Both boards number their fields alike, so each has
// the other's fields too. Every other field takes a type from a repeating mix
// of every type class, and fields 60-63 give the firmware version text as the
// boards report it, a date, a time and a text of 35 characters.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct Field {
    uint8_t type;   // type code (0 text, 1 i16, 2 date, 3 time, 4 i32, 5 volume, 6 real, 7 u8, 100 list)
    uint8_t width;  // text width in characters (8 for a date or time, 0 for a number)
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
    // A number field's value, and a new one for it (a real for the real
    // types, whole otherwise); 0 and false for a text.
    double number(unsigned n) const;
    bool set_number(unsigned n, double value);

private:
    std::vector<Field> fields_;
};

}  // namespace sim
