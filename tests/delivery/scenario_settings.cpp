// The settings of a scenario file (scenario_settings.h).
#include "tests/delivery/scenario_settings.h"

#include "delivery/field_devices/differential_pressure.h"
#include "delivery/field_devices/mass_meter.h"
#include "fields/access/field_access.h"
#include "fields/records/persistent_records.h"
#include "foundation/util/string_helpers.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>

namespace scenario {
namespace {

constexpr uint8_t kBoardOffLine = 210;

// Picks how Poke parses a value and how many bytes it stores: four for I32 and U32, one for U8, a
// double for Real, up to the member's size for Text.
enum class Kind { I32, U32, U8, Real, Text };

// A record member by name: its first element, the stride and count of its
// elements, its kind and size, and the commit of its record.
struct Member {
    const char* name;
    void* first;
    // Bytes from one element to the next; 0 for a single member, whose only index is 0.
    std::size_t stride;
    unsigned count;
    Kind kind;
    // Only Text uses this, as the limit of the copy; the number kinds write their own width.
    std::size_t size;
    // Called with DBmutex held; 0 means the record was stored.
    uint8_t (*commit)();
};

#define ONE(name, record, member, kind, commit)                        \
    {                                                                  \
        name, &record.member, 0, 1, kind, sizeof record.member, commit \
    }
// The count comes from the array itself, so an index past its end is refused. For a text array the
// size is that of one element, not of the whole array.
#define EACH(name, record, member, kind, commit)                                                                \
    {                                                                                                           \
        name, &record.member[0], sizeof record.member[0], sizeof record.member / sizeof record.member[0], kind, \
            sizeof record.member[0], commit                                                                     \
    }

// The print buffer lives in the record image itself: nothing to commit.
uint8_t InTheImage() { return 0; }

// The name is what a scenario writes and need not be the member's own, as with blankLinesBefore.
// The kind must match the member's real type: Poke writes raw bytes through a void pointer, so the
// compiler cannot catch a wrong one.
const Member kMembers[] = {
    ONE("grossQty", CalibrationDataRO, grossQty, Kind::I32, UpdateCalibrationDataRO),
    ONE("netQty", CalibrationDataRO, netQty, Kind::I32, UpdateCalibrationDataRO),
    ONE("grossTotal", CalibrationDataRO, grossTotal, Kind::I32, UpdateCalibrationDataRO),
    ONE("netTotal", CalibrationDataRO, netTotal, Kind::I32, UpdateCalibrationDataRO),
    ONE("grossStartQty", CalibrationDataRO, grossStartQty, Kind::I32, UpdateCalibrationDataRO),
    ONE("grossShift", CalibrationDataRO, grossShift, Kind::I32, UpdateCalibrationDataRO),
    ONE("delsThisShift", CalibrationDataRO, delsThisShift, Kind::U32, UpdateCalibrationDataRO),
    ONE("netStartQty", CalibrationDataRO, netStartQty, Kind::I32, UpdateCalibrationDataRO),
    ONE("deliveryStart", CalibrationDataRO, deliveryStart, Kind::Text, UpdateCalibrationDataRO),
    ONE("deliveryFinish", CalibrationDataRO, deliveryFinish, Kind::Text, UpdateCalibrationDataRO),
    ONE("registerState", IOBoardDataRW, registerState, Kind::U32, UpdateIOBoardDataRW),
    ONE("featureState", IOBoardDataRW, featureState, Kind::U32, UpdateIOBoardDataRW),
    ONE("status", IOBoardDataRW, status, Kind::U32, UpdateIOBoardDataRW),
    ONE("analogPortStatus", IOBoardDataRW, analogPortStatus, Kind::U32, UpdateIOBoardDataRW),
    ONE("avgFlowRate", IOBoardDataRW, avgFlowRate, Kind::Real, UpdateIOBoardDataRW),
    ONE("avgTemperature", IOBoardDataRW, avgTemperature, Kind::Real, UpdateIOBoardDataRW),
    ONE("avgDensity", IOBoardDataRW, avgDensity, Kind::Real, UpdateIOBoardDataRW),
    ONE("avgAnalogPortValue", IOBoardDataRW, avgAnalogPortValue, Kind::Real, UpdateIOBoardDataRW),
    ONE("lowAnalogPortValue", IOBoardDataRW, lowAnalogPortValue, Kind::Real, UpdateIOBoardDataRW),
    ONE("highAnalogPortValue", IOBoardDataRW, highAnalogPortValue, Kind::Real, UpdateIOBoardDataRW),
    ONE("maxdP", IOBoardDataRW, maxdP, Kind::Real, UpdateIOBoardDataRW),
    ONE("maxdPFlowRate", IOBoardDataRW, maxdPFlowRate, Kind::I32, UpdateIOBoardDataRW),
    ONE("smartPumpState", IOBoardDataRW, smartPumpState, Kind::U8, UpdateIOBoardDataRW),
    EACH("sdxAvg", SDXDataRW, avgAnalogPortValue, Kind::Real, UpdateSDXDataRW),
    EACH("sdxLow", SDXDataRW, lowAnalogPortValue, Kind::Real, UpdateSDXDataRW),
    EACH("sdxHigh", SDXDataRW, highAnalogPortValue, Kind::Real, UpdateSDXDataRW),
    ONE("volumeUOM", SystemDataWM, volumeUOM, Kind::U8, UpdateSystemDataWM),
    ONE("uiState", SystemDataRW, uiState, Kind::U32, UpdateSystemDataRW),
    ONE("wasteOilTotal", SystemDataRW, wasteOilTotal, Kind::I32, UpdateSystemDataRW),
    EACH("tankStart", SystemDataRW, Tank, Kind::I32, UpdateSystemDataRW),
    EACH("tankEnd", SystemDataRW, Tank, Kind::I32, UpdateSystemDataRW),
    EACH("headerText", SystemDataRW, headerText, Kind::Text, UpdateSystemDataRW),
    ONE("blankLinesBefore", SystemDataRW, blankLinesBeforeTicket, Kind::U8, UpdateSystemDataRW),
    ONE("ticketBufferState", NVSRAM, deliveryTicketStatus, Kind::U8, InTheImage),
    ONE("ticketNumberFormat", NVSRAM, deliveryTicketLine, Kind::Text, InTheImage),
    ONE("blankLinesAfter", SystemDataRW, blankLinesAfterTicket, Kind::U8, UpdateSystemDataRW),
};

// The tank members lie inside each tank's entry.
std::size_t MemberOffset(const Member& m)
{
    // Both tank names point at the start of a Tank entry with the whole entry as stride, so the
    // offset within the entry has to be added to reach the inventory figure.
    if (std::strcmp(m.name, "tankStart") == 0)
        return offsetof(TankDefinitionStructure, startInventory);
    if (std::strcmp(m.name, "tankEnd") == 0)
        return offsetof(TankDefinitionStructure, endInventory);
    return 0;
}

// A text with "\r" and "\n" written as such.
std::string LineEnds(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only these two escapes are turned; a backslash before another letter, or at the end of
        // the text, stays as it is. The four characters A\nB become three, the increment below
        // skipping the letter.
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'r' || text[i + 1] == 'n')) {
            out += text[++i] == 'r' ? '\r' : '\n';
        } else {
            out += text[i];
        }
    }
    return out;
}

// Writes a value straight into the record in memory, past the field checks, and commits the
// record. False for an unknown name, an index out of range or a failed commit.
bool Poke(const std::string& member, const std::string& value)
{
    const std::size_t bracket = member.find('[');
    // Without a bracket the whole word is the name and the index is 0. "headerText[3]" gives
    // headerText and 3, the number ending at the closing bracket.
    const std::string name = member.substr(0, bracket);
    const unsigned ix =
        bracket == std::string::npos ? 0 : static_cast<unsigned>(std::stoul(member.substr(bracket + 1)));
    for (const Member& m : kMembers) {
        // An index too large passes over the entry too, so the loop runs out and the setting is
        // refused. A single member has a count of 1: NAME[0] is taken, NAME[1] is not.
        if (name != m.name || ix >= m.count)
            continue;
        // For tankEnd[2] this is the start of Tank, plus two whole entries, plus the offset of
        // endInventory.
        char* at = static_cast<char*>(m.first) + ix * m.stride + MemberOffset(m);
        // Held until the return, so that no other holder of the mutex sees the new value between
        // the write and its commit.
        std::lock_guard lock(DBmutex);
        switch (m.kind) {
        case Kind::I32: {
            // Base 0 lets a scenario write hexadecimal, handy for state words: 0x10 is 16. A
            // leading zero means octal, so 010 is 8.
            const auto v = static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 0));
            std::memcpy(at, &v, sizeof v);
            break;
        }
        case Kind::U32: {
            const auto v = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 0));
            std::memcpy(at, &v, sizeof v);
            break;
        }
        case Kind::U8:
            *reinterpret_cast<uint8_t*>(at) = static_cast<uint8_t>(std::strtoul(value.c_str(), nullptr, 0));
            break;
        case Kind::Real: {
            const double v = std::strtod(value.c_str(), nullptr);
            std::memcpy(at, &v, sizeof v);
            break;
        }
        case Kind::Text: (void)strncpy0(at, LineEnds(value).c_str(), m.size); break;
        }
        // The value is already in memory here, so a failed commit reports a refusal but does not
        // take the change back.
        return m.commit() == 0;
    }
    return false;
}

// Goes the way of typed input: the text is checked and turned into the field's own type first, and
// only a value that passes is stored. Either step's code is reported.
bool SetField(uint16_t field, const std::string& text)
{
    FieldStorage value{};
    uint8_t rc = ValidateFieldString(field, text.c_str(), &value);
    if (rc == 0)
        rc = SetFieldValue(field, &value, true, false);
    if (rc != 0)
        std::fprintf(stderr, "field %u \"%s\" refused: %u\n", unsigned(field), text.c_str(), unsigned(rc));
    return rc == 0;
}

}  // namespace

// Each round skips the spaces before a word and stops at the space after it. For "member status 5"
// and two words it stops at 6, then 13, and returns "5". Only one space is dropped after the last
// word, so further ones belong to the text; a line that ends sooner gives an empty text.
std::string Rest(const std::string& line, int words)
{
    std::size_t at = 0;
    for (int i = 0; i < words; ++i) {
        at = line.find_first_not_of(' ', at);
        at = line.find(' ', at);
        if (at == std::string::npos)
            return "";
    }
    return line.substr(at + 1);
}

Setting ApplyLine(const std::string& line)
{
    std::istringstream words(line);
    std::string what;
    words >> what;
    bool ok = true;
    if (what == "field") {
        unsigned field = 0;
        words >> field;
        ok = SetField(static_cast<uint16_t>(field), Rest(line, 2));
    } else if (what == "list") {
        unsigned field = 0;
        unsigned option = 0;
        words >> field >> option;
        // The option's index is stored directly, without the text check that "field" makes.
        FieldStorage value{};
        value._List = static_cast<uint8_t>(option);
        const uint8_t rc = SetFieldValue(static_cast<uint16_t>(field), &value, true, false);
        ok = rc == 0 || rc == kBoardOffLine;
        if (!ok)
            std::fprintf(stderr, "list %u %u refused: %u\n", field, option, unsigned(rc));
    } else if (what == "member") {
        std::string name;
        words >> name;
        ok = Poke(name, Rest(line, 2));
        if (!ok)
            std::fprintf(stderr, "member %s refused\n", name.c_str());
    } else if (what == "transducer") {
        // Stays 0, and so off, when the line gives no number.
        int on = 0;
        words >> on;
        TransducerPresent = on != 0;
    } else if (what == "massmeter") {
        int on = 0;
        words >> on;
        MassMeterConnected = on != 0;
    } else if (!what.empty() && what[0] != '#') {
        return Setting::NotASetting;
    }
    return ok ? Setting::Applied : Setting::Refused;
}

}  // namespace scenario
