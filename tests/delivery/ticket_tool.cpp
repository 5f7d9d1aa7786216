// A command-line door to the delivery tickets for the checks from outside:
// each run is one start of the register's records in the sandbox root of
// QV_ROOT, against the MariaDB server whose socket lies in that root.
//
//   ticket_tool clear            start-up load, Clear All, save the image
//   ticket_tool print FILE...    start-up load; for each scenario file, its
//                                settings, then PrintDeliveryTicket, printing
//                                "rc N"; then the image saved as an orderly
//                                shutdown does (the RAM disk, then flash)
//
// A scenario file sets what a finished delivery leaves behind, one setting a
// line ('#' begins a comment, "expect" lines are the checker's):
//   field N TEXT        field N written from its text, as an operator would
//   list N IX           list field N set to its option IX
//   member NAME VALUE   a record member no field writes (the delivered
//                       quantities, the delivery's averages and stamps, the
//                       state words), stored and committed; NAME[i] for an
//                       element
//   transducer 0|1      the differential-pressure transducer answers
//   massmeter 0|1       a mass meter's link is open
// A setting that is refused ends the run with status 2; 210 (no board on
// line to tell) is no refusal, the register takes the setting all the same.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

#include "delivery/differential_pressure.h"
#include "delivery/mass_meter.h"
#include "delivery/stored_tickets.h"
#include "fields/access/field_access.h"
#include "fields/access/record_reset.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/records/persistent_records.h"
#include "foundation/db/register_database.h"
#include "foundation/log/message_log.h"
#include "foundation/util/string_helpers.h"

namespace {

constexpr uint8_t kFlash = 0;
constexpr uint8_t kRamDisk = 1;
constexpr uint8_t kBoardOffLine = 210;

enum class Kind { I32, U32, U8, Real, Text };

// A record member by name: its first element, the stride and count of its
// elements, its kind and size, and the commit of its record.
struct Member {
    const char* name;
    void* first;
    std::size_t stride;
    unsigned count;
    Kind kind;
    std::size_t size;
    uint8_t (*commit)();
};

#define ONE(name, record, member, kind, commit)                        \
    {                                                                  \
        name, &record.member, 0, 1, kind, sizeof record.member, commit \
    }
#define EACH(name, record, member, kind, commit)                                                                \
    {                                                                                                           \
        name, &record.member[0], sizeof record.member[0], sizeof record.member / sizeof record.member[0], kind, \
            sizeof record.member[0], commit                                                                     \
    }

const Member kMembers[] = {
    ONE("grossQty", CalibrationDataRO, grossQty, Kind::I32, UpdateCalibrationDataRO),
    ONE("netQty", CalibrationDataRO, netQty, Kind::I32, UpdateCalibrationDataRO),
    ONE("grossTotal", CalibrationDataRO, grossTotal, Kind::I32, UpdateCalibrationDataRO),
    ONE("netTotal", CalibrationDataRO, netTotal, Kind::I32, UpdateCalibrationDataRO),
    ONE("grossStartQty", CalibrationDataRO, grossStartQty, Kind::I32, UpdateCalibrationDataRO),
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
};

// The tank members lie inside each tank's entry.
std::size_t MemberOffset(const Member& m)
{
    if (std::strcmp(m.name, "tankStart") == 0)
        return offsetof(TankDefinitionStructure, startInventory);
    if (std::strcmp(m.name, "tankEnd") == 0)
        return offsetof(TankDefinitionStructure, endInventory);
    return 0;
}

bool Poke(const std::string& member, const std::string& value)
{
    const std::size_t bracket = member.find('[');
    const std::string name = member.substr(0, bracket);
    const unsigned ix =
        bracket == std::string::npos ? 0 : static_cast<unsigned>(std::stoul(member.substr(bracket + 1)));
    for (const Member& m : kMembers) {
        if (name != m.name || ix >= m.count)
            continue;
        char* at = static_cast<char*>(m.first) + ix * m.stride + MemberOffset(m);
        std::lock_guard lock(DBmutex);
        switch (m.kind) {
        case Kind::I32: {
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
        case Kind::Text: (void)strncpy0(at, value.c_str(), m.size); break;
        }
        return m.commit() == 0;
    }
    return false;
}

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

// The rest of a line after its first n words, as written.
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

bool ApplyScenario(const char* path)
{
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "no scenario %s\n", path);
        return false;
    }
    for (std::string line; std::getline(in, line);) {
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
            int on = 0;
            words >> on;
            TransducerPresent = on != 0;
        } else if (what == "massmeter") {
            int on = 0;
            words >> on;
            MassMeterConnected = on != 0;
        }
        if (!ok)
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    // The scenarios set up products and decimals as the factory would, and
    // the field layer sees the mass meter a scenario connects.
    UpperLayerCalls calls{};
    calls.GetSecurityLevel = [] { return int8_t{4}; };
    calls.MassMeterConnected = &MassMeterConnected;
    SetUpperLayerCalls(calls);
    AccessDBInit();
    (void)ReadActiveDataStructures();
    if (command == "clear") {
        ClearAll = 0;
        (void)EditQVRReset(false);
        WriteCalibrationData(kRamDisk);
        WriteCalibrationData(kFlash);
        return 0;
    }
    if (command == "print" && argc > 2) {
        message_log_startup();
        if (const uint8_t rc = StartDatabase(DBServer, DBDatabase, DBUser, DBPassword, DBTableCount, DBTable)) {
            std::fprintf(stderr, "StartDatabase rc = %u\n", unsigned(rc));
            return 1;
        }
        int status = 0;
        for (int i = 2; i < argc && status == 0; ++i) {
            if (!ApplyScenario(argv[i])) {
                status = 2;
                break;
            }
            std::printf("rc %u\n", unsigned(PrintDeliveryTicket()));
        }
        (void)StopDatabase();
        WriteCalibrationData(kRamDisk);
        WriteCalibrationData(kFlash);
        message_log_shutdown();
        return status;
    }
    std::fprintf(stderr, "usage: ticket_tool clear | print SCENARIO...\n");
    return 2;
}
