/*
 * Holds the byte layouts of seven wire records as tables and turns their bytes into numbers and
 * JSON text. A Record pairs one Layout with a byte buffer of that layout's size. Reads and writes
 * go by member name: find picks the row, the row's offset and width pick the bytes, and decode or
 * encode converts between those bytes and a double. The JSON output walks the same rows in table
 * order. The accessors take the tables at their word, so layout_is_whole should have accepted a
 * layout before its records are used.
 */
#include "sim/board/wire_records.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sim {

namespace {

using enum Num;

// One row per member, as the boards lay them out.
constexpr Member kDeliveryValuesMembers[] = {
    {"status", 0, U32, 1},
    {"digitalIn", 4, U32, 1},
    {"digitalOut", 8, U32, 1},
    {"reversalCount", 12, I32, 1},
    {"adc420mA", 16, F64, 1},
    {"linearError", 24, F64, 1},
    {"meterQty", 32, F64, 1},
    {"temp", 40, F64, 1},
    {"VCF", 48, F64, 1},
    {"grossTotal", 56, I32, 1},
    {"netTotal", 60, I32, 1},
    {"grossQty", 64, I32, 1},
    {"netQty", 68, I32, 1},
    {"flowRate", 72, I32, 1},
    {"avgAirSample", 76, U16, 1},
    {"decimals", 78, U8, 1},
    {"deliveryFlowState", 79, U8, 1},
    {"tempUOM", 80, U8, 1},
    {"adc420mAQuality", 81, U8, 1},
    {"dvStatus", 82, U8, 1},
    {"rtdQuality", 83, U8, 1},
};

// Members run from the widest type to the narrowest, so every offset is a multiple of its member's
// width without gaps. The two 16-element tables take 128 bytes each: 56 + 128 = 184 and 184 + 128
// = 312. The record ends at 446 + 1 = 447 with no tail padding, where an ordinary C++ struct
// holding doubles would round up to 448.
constexpr Member kDeliveryParamsMembers[] = {
    {"kFactor", 0, F64, 1},
    {"baseTemp", 8, F64, 1},
    {"compParam", 16, F64, 1},
    {"deadmanToggleTime", 24, F64, 1},
    {"maxDeltaLinearError", 32, F64, 1},
    {"meterQty", 40, F64, 1},
    {"tempOffset", 48, F64, 1},
    {"linearError", 56, F64, 16},
    {"linearFlowRate", 184, F64, 16},
    {"pulseOutputFreq", 312, F64, 1},
    {"aux1", 320, U32, 1},
    {"aux2", 324, U32, 1},
    {"deadmanInputs", 328, U32, 1},
    {"pulserChA", 332, U32, 1},
    {"pulserChB", 336, U32, 1},
    {"pulserChC", 340, U32, 1},
    {"pulseOutput", 344, U32, 1},
    {"registerState", 348, U32, 1},
    {"reverseFlow", 352, U32, 1},
    {"smartPumpInput", 356, U32, 1},
    {"solenoid1", 360, U32, 1},
    {"solenoid2", 364, U32, 1},
    {"xlDisplayA", 368, U32, 1},
    {"xlDisplayB", 372, U32, 1},
    {"grossOSFlowRate", 376, I32, 1},
    {"netOSFlowRate", 380, I32, 1},
    {"grossOSQty", 384, I32, 1},
    {"netOSQty", 388, I32, 1},
    {"grossPresetTarget", 392, I32, 1},
    {"netPresetTarget", 396, I32, 1},
    {"grossTotal", 400, I32, 1},
    {"netTotal", 404, I32, 1},
    {"grossQty", 408, I32, 1},
    {"netQty", 412, I32, 1},
    {"s1Close", 416, I32, 1},
    {"hPreset", 420, I32, 1},
    {"hPPreset", 424, I32, 1},
    {"deadmanTotalTimeout", 428, I16, 1},
    {"deadmanWarningTimeout", 430, I16, 1},
    {"aux1Usage", 432, U8, 1},
    {"aux2Usage", 433, U8, 1},
    {"compType", 434, U8, 1},
    {"decimals", 435, U8, 1},
    {"flowDir", 436, U8, 1},
    {"flowRateUOM", 437, U8, 1},
    {"hepcvInUse", 438, U8, 1},
    {"linearize", 439, U8, 1},
    {"netForReference", 440, U8, 1},
    {"pulseOutputEdge", 441, U8, 1},
    {"pulserBehavior", 442, U8, 1},
    {"pulserType", 443, U8, 1},
    {"remoteDisplayValue", 444, U8, 1},
    {"residual", 445, U8, 1},
    {"tempUOM", 446, U8, 1},
};

constexpr Member kCalibrationParamsMembers[] = {
    {"RTDresist1", 0, F64, 1},
    {"RTDresist2", 8, F64, 1},
    {"RTDadc1", 16, U32, 1},
    {"RTDadc2", 20, U32, 1},
};

constexpr Member kDeliveryPresetsMembers[] = {
    {"grossOSFlowRate", 0, I32, 1},
    {"netOSFlowRate", 4, I32, 1},
    {"grossOSQty", 8, I32, 1},
    {"netOSQty", 12, I32, 1},
};

// The filler row must stay although it carries no reading: it covers byte 55, and without it the
// rows would end one byte short of the size of 56.
constexpr Member kDigitalValveParamsMembers[] = {
    {"lowFlowVolume", 0, I32, 1},
    {"lowFlowRate", 4, I32, 1},
    {"lowFlowDeadBand", 8, I32, 1},
    {"highFlowRate", 12, I32, 1},
    {"highFlowDeadBand", 16, I32, 1},
    {"endFlowVolume1", 20, I32, 1},
    {"endFlowRate1", 24, I32, 1},
    {"endFlowDeadBand1", 28, I32, 1},
    {"endFlowVolume2", 32, I32, 1},
    {"endFlowRate2", 36, I32, 1},
    {"endFlowDeadBand2", 40, I32, 1},
    {"flowScanTime", 44, U32, 1},
    {"valveDwellTime", 48, U32, 1},
    {"digitalValveControl", 52, U8, 1},
    {"adaptiveValveControl", 53, U8, 1},
    {"valveTestEnable", 54, U8, 1},
    {"filler", 55, U8, 1},
};

// Here adc420mA and adc420mAQuality hold six elements each, so a caller must pass an index to
// reach any but the first. Six doubles from 16 put adcRTD at 64, and six bytes from 128 put
// dvStatus at 134.
constexpr Member kSondrixValuesMembers[] = {
    {"status", 0, U32, 1},
    {"digitalIn", 4, U32, 1},
    {"digitalOut", 8, U32, 1},
    {"reversalCount", 12, I32, 1},
    {"adc420mA", 16, F64, 6},
    {"adcRTD", 64, F64, 1},
    {"linearError", 72, F64, 1},
    {"meterQty", 80, F64, 1},
    {"temp", 88, F64, 1},
    {"VCF", 96, F64, 1},
    {"grossTotal", 104, I32, 1},
    {"netTotal", 108, I32, 1},
    {"grossQty", 112, I32, 1},
    {"netQty", 116, I32, 1},
    {"flowRate", 120, I32, 1},
    {"avgAirSample", 124, U16, 1},
    {"decimals", 126, U8, 1},
    {"tempUOM", 127, U8, 1},
    {"adc420mAQuality", 128, U8, 6},
    {"dvStatus", 134, U8, 1},
    {"rtdQuality", 135, U8, 1},
};

// Matches kDeliveryParamsMembers up to deadmanInputs, then lacks the three pulserCh members. Each
// later offset is therefore 12 lower, as pulseOutput at 332 instead of 344, and the size is 435
// instead of 447. A change to one table does not carry over to the other.
constexpr Member kSondrixParamsMembers[] = {
    {"kFactor", 0, F64, 1},
    {"baseTemp", 8, F64, 1},
    {"compParam", 16, F64, 1},
    {"deadmanToggleTime", 24, F64, 1},
    {"maxDeltaLinearError", 32, F64, 1},
    {"meterQty", 40, F64, 1},
    {"tempOffset", 48, F64, 1},
    {"linearError", 56, F64, 16},
    {"linearFlowRate", 184, F64, 16},
    {"pulseOutputFreq", 312, F64, 1},
    {"aux1", 320, U32, 1},
    {"aux2", 324, U32, 1},
    {"deadmanInputs", 328, U32, 1},
    {"pulseOutput", 332, U32, 1},
    {"registerState", 336, U32, 1},
    {"reverseFlow", 340, U32, 1},
    {"smartPumpInput", 344, U32, 1},
    {"solenoid1", 348, U32, 1},
    {"solenoid2", 352, U32, 1},
    {"xlDisplayA", 356, U32, 1},
    {"xlDisplayB", 360, U32, 1},
    {"grossOSFlowRate", 364, I32, 1},
    {"netOSFlowRate", 368, I32, 1},
    {"grossOSQty", 372, I32, 1},
    {"netOSQty", 376, I32, 1},
    {"grossPresetTarget", 380, I32, 1},
    {"netPresetTarget", 384, I32, 1},
    {"grossTotal", 388, I32, 1},
    {"netTotal", 392, I32, 1},
    {"grossQty", 396, I32, 1},
    {"netQty", 400, I32, 1},
    {"s1Close", 404, I32, 1},
    {"hPreset", 408, I32, 1},
    {"hPPreset", 412, I32, 1},
    {"deadmanTotalTimeout", 416, I16, 1},
    {"deadmanWarningTimeout", 418, I16, 1},
    {"aux1Usage", 420, U8, 1},
    {"aux2Usage", 421, U8, 1},
    {"compType", 422, U8, 1},
    {"decimals", 423, U8, 1},
    {"flowDir", 424, U8, 1},
    {"flowRateUOM", 425, U8, 1},
    {"hepcvInUse", 426, U8, 1},
    {"linearize", 427, U8, 1},
    {"netForReference", 428, U8, 1},
    {"pulseOutputEdge", 429, U8, 1},
    {"pulserBehavior", 430, U8, 1},
    {"pulserType", 431, U8, 1},
    {"remoteDisplayValue", 432, U8, 1},
    {"residual", 433, U8, 1},
    {"tempUOM", 434, U8, 1},
};

unsigned width(Num n)
{
    switch (n) {
    case F64: return 8;
    case U32:
    case I32: return 4;
    case I16:
    case U16: return 2;
    default: return 1;
    }
}

// Starts at the last byte, the most significant, and shifts it up as lower ones come in: bytes 34
// 12 give 0x12, then 0x1234. The result does not depend on the host's byte order. n may be at most
// 8.
uint64_t read_le(const uint8_t* p, unsigned n)
{
    uint64_t v = 0;
    for (unsigned i = n; i-- > 0;)
        v = v << 8 | p[i];
    return v;
}

// Puts the low byte first and drops whatever lies above n bytes, so 0x1234 with n = 2 is stored as
// 34 12.
void write_le(uint8_t* p, unsigned n, uint64_t v)
{
    for (unsigned i = 0; i < n; ++i, v >>= 8)
        p[i] = static_cast<uint8_t>(v);
}

const Member* find(const Layout& layout, const char* name)
{
    for (const Member& m : layout.members)
        if (std::strcmp(m.name, name) == 0)
            return &m;
    return nullptr;
}

// The casts to a signed type of the member's own width restore the sign: the I16 bytes FF FF give
// -1, where a plain widening would give 65535. A double holds every integer of up to 32 bits
// exactly, so nothing is lost.
double decode(const uint8_t* p, Num n)
{
    const uint64_t raw = read_le(p, width(n));
    switch (n) {
    case F64: return std::bit_cast<double>(raw);
    case U32: return static_cast<double>(static_cast<uint32_t>(raw));
    case I32: return static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(raw)));
    case I16: return static_cast<double>(static_cast<int16_t>(static_cast<uint16_t>(raw)));
    case U16: return static_cast<double>(static_cast<uint16_t>(raw));
    default: return static_cast<double>(static_cast<uint8_t>(raw));
    }
}

// Fractions are cut toward zero, so 2.9 becomes 2 in an integer member. U32 goes through int64_t,
// which lets a negative value wrap: -1 becomes 0xFFFFFFFF. For the other integer types the cut
// value must fit the type, since C++ defines no result otherwise.
uint64_t encode(double v, Num n)
{
    switch (n) {
    case F64: return std::bit_cast<uint64_t>(v);
    case U32: return static_cast<uint32_t>(static_cast<int64_t>(v));
    case I32: return static_cast<uint32_t>(static_cast<int32_t>(v));
    case I16: return static_cast<uint16_t>(static_cast<int16_t>(v));
    case U16: return static_cast<uint16_t>(v);
    default: return static_cast<uint8_t>(v);
    }
}

}  // namespace

// The sizes are written out by hand rather than summed from the rows, which gives layout_is_whole
// an independent figure to check the tables against.
const Layout kDeliveryValues{"QVRDeliveryValues", 84, kDeliveryValuesMembers};
const Layout kDeliveryParams{"QVRDeliveryParams", 447, kDeliveryParamsMembers};
const Layout kCalibrationParams{"QVRCalibrationParams", 24, kCalibrationParamsMembers};
const Layout kDeliveryPresets{"QVRDeliveryPresets", 16, kDeliveryPresetsMembers};
const Layout kDigitalValveParams{"QVRDigitalValveParams", 56, kDigitalValveParamsMembers};
const Layout kSondrixValues{"QVRSondrixValues", 136, kSondrixValuesMembers};
const Layout kSondrixParams{"QVRSondrixParams", 435, kSondrixParamsMembers};

// next is the offset where the coming row must start, so rows have to stand in offset order. In
// kDeliveryValues the last row starts at 83 and adds 1, which meets the size of 84.
bool layout_is_whole(const Layout& layout)
{
    unsigned next = 0;
    for (const Member& m : layout.members) {
        if (m.offset != next)
            return false;
        next += width(m.num) * m.count;
    }
    return next == layout.size;
}

// Only the address of the layout is kept, so the layout must outlive the record. The zeroed bytes
// make every member read 0 until something is written.
Record::Record(const Layout& layout)
    : layout_(&layout)
    , bytes_(layout.size, 0)
{ }

// An index past the member's count also gives 0, which a caller cannot tell from a stored 0. The
// buffer's length is not checked here, so code that changes it through bytes() must keep the
// layout's size. Index 2 of adc420mA in kSondrixValues reads from 16 + 2 * 8 = 32.
double Record::get(const char* name, unsigned index) const
{
    const Member* m = find(*layout_, name);
    if (!m || index >= m->count)
        return 0;
    return decode(bytes_.data() + m->offset + index * width(m->num), m->num);
}

void Record::set(const char* name, double value, unsigned index)
{
    const Member* m = find(*layout_, name);
    if (!m || index >= m->count)
        return;
    write_le(bytes_.data() + m->offset + index * width(m->num), width(m->num), encode(value, m->num));
}

std::string Record::members_json(unsigned begin, unsigned end) const
{
    std::string out;
    for (const Member& m : layout_->members) {
        const unsigned w = width(m.num);
        // Testing the last byte makes adjoining ranges list a member once, in the range that
        // completes it. With kDeliveryValues cut at 58, grossTotal (bytes 56 to 59) falls in the
        // second range. An array counts as one member and appears whole.
        const unsigned last = m.offset + w * m.count - 1;
        if (last < begin || last >= end)
            continue;
        // The comma depends on the text so far, not on the row number, because earlier rows may
        // have been skipped.
        if (!out.empty())
            out += ",";
        out += "\"" + std::string(m.name) + "\":";
        if (m.count > 1)
            out += "[";
        for (unsigned i = 0; i < m.count; ++i) {
            if (i > 0)
                out += ",";
            out += json_number(decode(bytes_.data() + m.offset + i * w, m.num));
        }
        if (m.count > 1)
            out += "]";
    }
    return out;
}

std::string json_number(double v)
{
    // JSON has no spelling for NaN or infinity, which an F64 member's bytes can hold.
    if (!std::isfinite(v))
        return "null";
    char text[40];
    // 17 significant digits restore any double, so the last try needs no fallback. 0.1 is done at
    // 15 digits, while 1.0 / 3 needs 16. %g drops trailing zeros, so a whole number such as 84
    // prints without a decimal point.
    for (int precision = 15; precision <= 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, v);
        if (std::strtod(text, nullptr) == v)
            break;
    }
    return text;
}

}  // namespace sim
