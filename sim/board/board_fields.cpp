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

// The type codes of fields the register does not address repeat this mix.
constexpr uint8_t kPattern[] = {0, 1, 4, 5, 6, 7, 100};

// A field as the register's catalogue describes it: type code, width in
// characters for a text (8 for a date or a time, 0 for a number), security
// class, and the board's value at power-up.
struct CatalogueField {
    uint16_t number;
    uint8_t type;
    uint8_t width;
    int8_t security;
    const char* value;
};

// The fields the register writes to the I/O board (settings, presets,
// totalisers, the quantities it clears, the node address, the resistance
// references of the temperature input, the calibration point of its analog
// port, the remote-display value), those it reads from it (supply voltage,
// resistances, identity, version, hardware revision, code-space CRC, loop
// current), and those it writes to a sensor board or reads from it (the
// remote display: 2, 3, 46, 127, 358; the port selection, calibration point
// and loop current: 329, 331, 332; UID 326, CRC 361). Type codes: 5 volume, 2 date,
// 3 time, 0 text, 1 signed 16-bit; 6 and 80-99 are reals (4-byte floats on
// the wire); 50-79 and above 99 are option lists (one byte).
// clang-format off
constexpr CatalogueField kCatalogue[] = {
    {  2,   5,  0, 9, "0"},          // GrossQty
    {  3,   5,  0, 9, "0"},          // NetQty
    {  5,   5,  0, 0, "0"},          // GrossPreset
    {  6,   5,  0, 0, "0"},          // NetPreset
    {  8,  70,  0, 3, "0"},          // Residual
    { 17,   5,  0, 3, "0"},          // GrossTotalizer
    { 18,   5,  0, 3, "0"},          // NetTotalizer
    { 19,  53,  0, 2, "0"},          // DateFormat
    { 20,   2,  8, 2, "01/01/00"},   // Date
    { 21,   3,  8, 2, "00:00:00"},   // Time
    { 28,  59,  0, 2, "0"},          // PulseOutputEdge
    { 34,  92,  0, 3, "0"},          // TemperatureOffset
    { 35,  60,  0, 3, "1"},          // TemperatureUOM
    { 39,  64,  0, 3, "1"},          // DecimalDigits
    { 40,  71,  0, 3, "0"},          // FlowDirection
    { 46,  93,  0, 3, "0"},          // GrossCalibQty
    { 47,  86,  0, 3, "0"},          // kFactor
    { 57,  65,  0, 3, "0"},          // CompensationType
    { 58,   6,  0, 3, "0"},          // CompensationParam
    { 59,  91,  0, 3, "0"},          // BaseTemperature
    { 60,   0, 10, 9, "v1.19.00"},   // KD7000Revision, the firmware version
    { 68,  81,  0, 9, "12.5"},       // SupplyVoltage
    { 75,  91,  0, 4, "8012.5"},     // R100_0
    { 76,  91,  0, 4, "12850.25"},   // R128_6
    { 86,  72,  0, 1, "0"},          // Aux1Out
    { 87,  73,  0, 1, "0"},          // Aux2Out
    {102,   1,  0, 2, "250"},        // QVPNodeAddress
    {119,  82,  0, 2, "1"},          // PulseOutputFrequency
    {127,   5,  0, 9, "0"},          // CompFlowRate
    {257,   0, 24, 9, "KD7010-00A1B2C3D4E5F6789"},  // IOBoardUID
    {260, 100,  0, 3, "2"},          // PulserType
    {265, 101,  0, 2, "0"},          // TimeFormat
    {271, 104,  0, 3, "3"},          // PulserBetweenDeliveries
    {283,   0, 10, 9, "v1.19.00.7"}, // IOBoardVersion
    {306,  55,  0, 3, "1"},          // HEPCVInUse
    {308,   7,  0, 3, "0"},          // CalibrateAnalogPort
    {309,  92,  0, 9, "0"},          // RawAnalogPortValue, the I/O board's loop current
    {326,   0, 24, 9, "KD7011-00F1E2D3C4B5A6978"},  // SDXBoardUID
    {329, 114,  0, 8, "0"},          // SDXAnalogPortIX, the port the sensor board works on
    {331,   7,  0, 3, "0"},          // SDXCalibrateAnalogPort
    {332,  92,  0, 9, "0"},          // SDXRawAnalogPortValue, the selected port's loop current
    {356,   1,  0, 9, "76"},         // IOBoardHardwareRev, 'L'
    {358, 123,  0, 2, "0"},          // RemoteDisplayValue
    {361,   0, 32, 9, "00000000000000000000000000000000"},  // CodeSpaceCRC
};
// clang-format on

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
        set_from_text(n, f.type == 0 ? "F" + std::to_string(n) : std::to_string(n));
    }
    auto define = [&](unsigned n, uint8_t type, uint8_t width, const char* value) {
        if (n >= count)
            return false;
        fields_[n].type = type;
        fields_[n].width = width;
        set_from_text(n, value);
        return true;
    };
    for (const CatalogueField& c : kCatalogue)
        if (define(c.number, c.type, c.width, c.value))
            fields_[c.number].security = c.security;
    // Fields the register does not address, kept for the link's own tests: a
    // date, a time and the longest text a field write can carry.
    define(61, 2, 8, "01/02/25");
    define(62, 3, 8, "12:34:56");
    define(63, 0, 35, "a text field of thirty-five chars..");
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

double FieldTable::number(unsigned n) const
{
    if (n >= fields_.size())
        return 0;
    const Field& f = fields_[n];
    const unsigned c = type_class(f.type);
    if (c == 0 || c == 2 || c == 3)
        return 0;
    if (c == 6 || c == 80 || c == 90) {
        float v = 0;
        std::memcpy(&v, f.value.data(), sizeof v);
        return v;
    }
    if (c == 1) {
        int16_t x = 0;
        std::memcpy(&x, f.value.data(), 2);
        return x;
    }
    if (c == 4 || c == 5) {
        int32_t x = 0;
        std::memcpy(&x, f.value.data(), 4);
        return x;
    }
    return f.value[0];
}

bool FieldTable::set_number(unsigned n, double value)
{
    if (n >= fields_.size())
        return false;
    Field& f = fields_[n];
    const unsigned c = type_class(f.type);
    if (c == 0 || c == 2 || c == 3)
        return false;
    f.value.fill(0);
    if (c == 6 || c == 80 || c == 90) {
        const auto v = static_cast<float>(value);
        std::memcpy(f.value.data(), &v, sizeof v);
    } else {
        const auto v = static_cast<long>(value);
        std::memcpy(f.value.data(), &v, wire_size(n));
    }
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
