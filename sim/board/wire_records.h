// The records the boards exchange with the register as packed little-endian
// images, described as the board sees them: one table of members per record,
// each member by name, offset, number type and count. The simulator reads and
// writes the bytes by these offsets itself, never through the register's
// structs, so that a fault in the register's layout shows up as a
// disagreement on the wire.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sim {

enum class Num : uint8_t { F64, U32, I32, I16, U16, U8 };

struct Member {
    const char* name;
    uint16_t offset;
    Num num;
    uint8_t count;  // elements of an array member, else 1
};

struct Layout {
    const char* name;
    uint16_t size;
    std::span<const Member> members;
};

extern const Layout kDeliveryValues;      // answer of 0x30, 84 bytes
extern const Layout kDeliveryParams;      // 0x31, 447 bytes
extern const Layout kCalibrationParams;   // 0x34, 0x35, 24 bytes
extern const Layout kDeliveryPresets;     // 0x36, 0x37, 16 bytes
extern const Layout kDigitalValveParams;  // 0x42, 56 bytes
extern const Layout kSondrixValues;       // answer of 0xC0, 136 bytes
extern const Layout kSondrixParams;       // 0xC1, 435 bytes

// True when the members of a layout follow each other without gap or overlap
// and fill its size exactly (checked once at start).
bool layout_is_whole(const Layout& layout);

// A record's bytes with access by member name. An unknown name reads 0 and
// writes nothing.
class Record {
public:
    explicit Record(const Layout& layout);
    const Layout& layout() const { return *layout_; }
    std::vector<uint8_t>& bytes() { return bytes_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    double get(const char* name, unsigned index = 0) const;
    void set(const char* name, double value, unsigned index = 0);
    // The members whose last byte lies in [begin, end), as JSON members
    // ("name":value, arrays as lists), without the braces.
    std::string members_json(unsigned begin, unsigned end) const;
    // The whole record as a JSON object.
    std::string to_json() const { return "{" + members_json(0, layout_->size) + "}"; }

private:
    const Layout* layout_;
    std::vector<uint8_t> bytes_;
};

// A double as JSON: the shortest text that reads back the same, null when
// it is not a finite number.
std::string json_number(double v);

}  // namespace sim
