// The analog-port fields of the I/O board and the sensor board.
//
// One engine serves both boards: each accessor hands it the board, and the
// engine finds the port (the I/O board's one port, or the sensor board's port
// SDXAnalogPortIX), the record that holds it, its commit and the selected
// trigger. Only the sensor board's port can be out of reach (113), when its
// selection lies beyond the six ports.
//
// Board requests (calibration, raw loop current) go to the board's node
// through the board link and only while that node is on line. The sensor
// board measures and calibrates the port it has selected, so its requests
// first send the port selection (field 329); the selection and the request
// that follows it are made under DBmutex, so no other field access can give
// the board another port between them.
#include "fields/access/register_analog_port_accessors.h"

#include <cstring>
#include <iterator>
#include <mutex>

#include "fields/access/field_access.h"
#include "fields/access/field_limits.h"
#include "fields/access/field_side_effects.h"
#include "fields/access/pseudo_fields.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/util/string_helpers.h"
#include "link/protocol/board_link_requests.h"

uint8_t IOAnalogTriggerIX = 0;
uint8_t SDXAnalogPortIX = 0;
uint8_t SDXAnalogTriggerIX = 0;

namespace {

using Port = AnalogPortDefinitionStructure;
using Trigger = TriggerDefinitionStructure;

constexpr uint8_t kOffline = 210;
constexpr uint8_t kSensorPorts = 6;
constexpr uint8_t kTriggers = 4;
constexpr uint16_t kServices = 17;
constexpr uint8_t kTanks = 12;
constexpr uint8_t kIOBoard = 1;  // a board selection: 1 the I/O board, 2 and up a sensor board

// The loop current, in mA, that a port reads, and the two points a board can
// be calibrated at.
constexpr double MinAnalogReading = 4.0;
constexpr double MaxAnalogReading = 20.0;
constexpr uint8_t Min4to20mA = 4;
constexpr uint8_t Max4to20mA = 20;

constexpr EventCounter Counter = EventCounter::Configuration;
constexpr EventCounter NoCounter = EventCounter::None;

enum class Board : uint8_t { IO, Sensor };

// What a twin addresses: its port (null when the sensor board's selection
// lies beyond its ports), the record that holds the port, that record's
// commit and the selected trigger.
struct Side {
    Board board;
    Port* port;
    const RecordHeaderStructure* header;
    RecordCommit commit;
    uint8_t triggerIX;
};

Side SideOf(Board board)
{
    if (board == Board::IO)
        return {board, &IOBoardDataWM.AnalogPort, &IOBoardDataWM.Header, UpdateIOBoardDataWM, IOAnalogTriggerIX};
    Port* port = SDXAnalogPortIX < kSensorPorts ? &SDXDataWM.AnalogPort[SDXAnalogPortIX] : nullptr;
    return {board, port, &SDXDataWM.Header, UpdateSDXDataWM, SDXAnalogTriggerIX};
}

// 50 for a damaged record, 113 for a port out of reach.
uint8_t Reach(const Side& s)
{
    if (Damaged(*s.header))
        return fieldrc::DamagedRecord;
    return s.port != nullptr ? fieldrc::Ok : fieldrc::OutOfRange;
}

uint8_t ReachTrigger(const Side& s)
{
    const uint8_t rc = Reach(s);
    if (rc != fieldrc::Ok)
        return rc;
    return s.triggerIX < kTriggers ? fieldrc::Ok : fieldrc::OutOfRange;
}

Trigger& TriggerOf(const Side& s) { return s.port->Trigger[s.triggerIX]; }

// --- Members of the port and of its trigger ------------------------------------------

template <typename T>
uint8_t GetPortMember(Board board, T Port::*member, void* v)
{
    const Side s = SideOf(board);
    if (const uint8_t rc = Reach(s); rc != fieldrc::Ok)
        return rc;
    std::memcpy(v, &(s.port->*member), sizeof(T));
    return fieldrc::Ok;
}

template <typename T>
uint8_t SetPortMember(Board board, T Port::*member, const void* v, int64_t low, int64_t high, bool w,
                      EventCounter counter)
{
    const Side s = SideOf(board);
    if (const uint8_t rc = Reach(s); rc != fieldrc::Ok)
        return rc;
    return StoreInteger<T>(*s.header, &(s.port->*member), v, low, high, w, s.commit, counter);
}

uint8_t GetPortReal(Board board, double Port::*member, void* v, bool sdk)
{
    const Side s = SideOf(board);
    if (const uint8_t rc = Reach(s); rc != fieldrc::Ok)
        return rc;
    PutReal(s.port->*member, v, sdk);
    return fieldrc::Ok;
}

uint8_t GetTriggerMember(Board board, uint8_t Trigger::*member, void* v)
{
    const Side s = SideOf(board);
    if (const uint8_t rc = ReachTrigger(s); rc != fieldrc::Ok)
        return rc;
    *static_cast<uint8_t*>(v) = TriggerOf(s).*member;
    return fieldrc::Ok;
}

uint8_t SetTriggerMember(Board board, uint8_t Trigger::*member, const void* v, int64_t high, bool w)
{
    const Side s = SideOf(board);
    if (const uint8_t rc = ReachTrigger(s); rc != fieldrc::Ok)
        return rc;
    return StoreInteger<uint8_t>(*s.header, &(TriggerOf(s).*member), v, 0, high, w, s.commit, NoCounter);
}

uint8_t GetName(Board board, void* v)
{
    const Side s = SideOf(board);
    if (const uint8_t rc = Reach(s); rc != fieldrc::Ok)
        return rc;
    strncpy0(static_cast<char*>(v), s.port->name, sizeof s.port->name);
    return fieldrc::Ok;
}

uint8_t SetName(Board board, const void* v, bool w)
{
    const Side s = SideOf(board);
    if (const uint8_t rc = Reach(s); rc != fieldrc::Ok)
        return rc;
    return StoreText(*s.header, s.port->name, sizeof s.port->name, v, 0, sizeof s.port->name - 1, w, s.commit);
}

// --- Service ------------------------------------------------------------------------

// A port that leaves service starts over: the whole loop range, no scaling,
// no error actions, nothing printed, no name and no triggers. The trigger
// delay stays.
void ResetPort(Port& port)
{
    constexpr uint8_t No = 1;
    constexpr uint8_t DefaultErrorThreshold = 10;
    port.maxReading = MaxAnalogReading;
    port.minReading = MinAnalogReading;
    port.valueAt20mA = 0.0;
    port.valueAt4mA = 0.0;
    port.actionBelow4mA = 0;
    port.actionAbove20mA = 0;
    port.printAvgAnalogValue = No;
    port.printHighAnalogValue = No;
    port.printLowAnalogValue = No;
    port.UOM = 0;
    port.errorThreshold = DefaultErrorThreshold;
    port.state = 0;
    port.name[0] = '\0';
    for (Trigger& trigger : port.Trigger) {
        trigger.threshold = 0.0;
        trigger.action = 0;
        trigger.activate = 0;
        trigger.digitalOutput = 0;
        trigger.dOUTBoard = 0;
    }
}

uint8_t SetService(Board board, const void* v, bool w)
{
    const Side s = SideOf(board);
    if (const uint8_t rc = Reach(s); rc != fieldrc::Ok)
        return rc;
    const auto service = Take<int16_t>(v);
    if (service < 0 || service >= static_cast<int16_t>(kServices))
        return fieldrc::OutOfRange;
    if (static_cast<uint16_t>(service) == s.port->serviceIX)
        return fieldrc::Ok;
    s.port->serviceIX = static_cast<uint16_t>(service);
    if (service == 0)
        ResetPort(*s.port);
    return FinishStore(w, s.commit, NoCounter);
}

// --- Scaling and reading range ------------------------------------------------------

bool ServiceKnown(const Port& p) { return p.serviceIX < kServices; }

bool Accepts4mA(const Port& p, double v)
{
    return ServiceKnown(p) && v >= MinAnalog4mAValue[p.serviceIX] && v <= MaxAnalog4mAValue[p.serviceIX];
}

bool Accepts20mA(const Port& p, double v)
{
    return ServiceKnown(p) && v >= MinAnalog20mAValue[p.serviceIX] && v <= MaxAnalog20mAValue[p.serviceIX];
}

bool AcceptsMinReading(const Port& p, double v) { return v >= MinAnalogReading && v < p.maxReading; }

bool AcceptsMaxReading(const Port& p, double v) { return v > p.minReading && v <= MaxAnalogReading; }

// The first tank whose level this port measures gets its strapping table
// rebuilt from the port's scaling and range: 0, or 113 when the table cannot
// take them (it is then left as it was).
uint8_t RebuildStrapTable(const Side& s)
{
    for (uint8_t tank = 0; tank < kTanks; ++tank) {
        const TankDefinitionStructure& t = SystemDataRW.Tank[tank];
        const bool fed = s.board == Board::IO ? t.analogPortBoard == kIOBoard
                                              : t.analogPortBoard > kIOBoard && t.analogIX == SDXAnalogPortIX;
        if (!fed)
            continue;
        const Port& p = *s.port;
        return upper_layer::InitializeGaulixStrapTable(tank, p.minReading, p.maxReading, p.valueAt4mA, p.valueAt20mA);
    }
    return fieldrc::Ok;
}

uint8_t SetScaling(Board board, double Port::*member, bool (*accepts)(const Port&, double), const void* v, bool w,
                   bool sdk)
{
    std::lock_guard lock(DBmutex);
    const Side s = SideOf(board);
    if (const uint8_t rc = Reach(s); rc != fieldrc::Ok)
        return rc;
    const double real = TakeReal(v, sdk);
    // A NaN fails every comparison, so it is refused here.
    if (!accepts(*s.port, real))
        return fieldrc::OutOfRange;
    // A range the tank's table cannot take is refused whole: the port keeps
    // the value the table was built from.
    const double previous = s.port->*member;
    s.port->*member = real;
    if (RebuildStrapTable(s) != fieldrc::Ok) {
        s.port->*member = previous;
        return fieldrc::OutOfRange;
    }
    return FinishStore(w, s.commit, Counter);
}

// --- Triggers -------------------------------------------------------------------------

uint8_t SetThreshold(Board board, const void* v, bool w, bool sdk)
{
    const Side s = SideOf(board);
    if (const uint8_t rc = ReachTrigger(s); rc != fieldrc::Ok)
        return rc;
    const uint16_t service = s.port->serviceIX;
    const double threshold = TakeReal(v, sdk);
    // Written so that a NaN fails: it compares false with everything.
    if (service >= kServices
        || !(threshold >= MinAnalogThresholdValue[service] && threshold <= MaxAnalogThresholdValue[service]))
        return fieldrc::OutOfRange;
    // The packed record holds its reals unaligned: assigned, never bound to a
    // reference.
    TriggerOf(s).threshold = threshold;
    return FinishStore(w, s.commit, NoCounter);
}

uint8_t GetThreshold(Board board, void* v, bool sdk)
{
    const Side s = SideOf(board);
    if (const uint8_t rc = ReachTrigger(s); rc != fieldrc::Ok)
        return rc;
    PutReal(TriggerOf(s).threshold, v, sdk);
    return fieldrc::Ok;
}

// Activation 0 (None) switches the trigger off whole: no action, threshold,
// board or output is left behind. A sensor-board output it made blink stops
// first.
uint8_t SetActivate(Board board, const void* v, bool w)
{
    const Side s = SideOf(board);
    if (const uint8_t rc = ReachTrigger(s); rc != fieldrc::Ok)
        return rc;
    const auto activate = Take<uint8_t>(v);
    if (activate > 3)
        return fieldrc::OutOfRange;
    Trigger& trigger = TriggerOf(s);
    if (activate == 0) {
        if (board == Board::Sensor)
            (void)upper_layer::ClearSDXAnalogDOUTBlinking(trigger.digitalOutput);
        trigger.action = 0;
        trigger.threshold = 0.0;
        trigger.dOUTBoard = 0;
        trigger.digitalOutput = 0;
    }
    trigger.activate = activate;
    return FinishStore(w, s.commit, NoCounter);
}

uint8_t SetTriggerBoard(Board board, uint16_t field, const void* v, bool w)
{
    std::lock_guard lock(DBmutex);
    const Side s = SideOf(board);
    if (const uint8_t rc = ReachTrigger(s); rc != fieldrc::Ok)
        return rc;
    uint8_t highest = 0;
    if (const uint8_t rc = GetMaximumFieldValue(field, &highest); rc != fieldrc::Ok)
        return rc;
    return StoreInteger<uint8_t>(*s.header, &TriggerOf(s).dOUTBoard, v, 0, highest, w, s.commit, NoCounter);
}

// The output a trigger drives is taken from whatever function it had on the
// trigger's board.
uint8_t SetTriggerOutput(Board board, uint16_t field, const void* v, bool w)
{
    std::lock_guard lock(DBmutex);
    const Side s = SideOf(board);
    if (const uint8_t rc = ReachTrigger(s); rc != fieldrc::Ok)
        return rc;
    uint8_t highest = 0;
    if (const uint8_t rc = GetMaximumFieldValue(field, &highest); rc != fieldrc::Ok)
        return rc;
    const auto output = Take<uint8_t>(v);
    if (output > highest)
        return fieldrc::OutOfRange;
    Trigger& trigger = TriggerOf(s);
    trigger.digitalOutput = output;
    return FinishOutputStore(w, s.commit, ReleaseDigitalOutput(trigger.dOUTBoard, output));
}

// --- Live and statistical values --------------------------------------------------------

// The engineering value of a loop current on the port's straight line through
// its values at 4 and at 20 mA. Below the line's zero (or for a current that
// is no number) it reads 0.
double LiveValue(const Port& p, double mA)
{
    const double value = p.valueAt4mA + (p.valueAt20mA - p.valueAt4mA) * (mA - 4.0) / 16.0;
    return value >= 0.0 ? value : 0.0;
}

uint8_t GetIOStatistic(double IOBoardDataRWStructure::*member, void* v, bool sdk)
{
    return ReadReal(IOBoardDataRW.Header, IOBoardDataRW.*member, v, sdk);
}

uint8_t GetSDXStatistic(double (SDXDataRWStructure::*member)[6], void* v, bool sdk)
{
    if (Damaged(SDXDataRW.Header))
        return fieldrc::DamagedRecord;
    if (SDXAnalogPortIX >= kSensorPorts)
        return fieldrc::OutOfRange;
    PutReal((SDXDataRW.*member)[SDXAnalogPortIX], v, sdk);
    return fieldrc::Ok;
}

// --- Board requests ---------------------------------------------------------------------

uint8_t ReadNode(uint16_t nodeField, uint8_t* node) { return GetFieldValue(nodeField, node, false); }

// The sensor board's node and the port it is to work on, told to the board.
uint8_t SelectSensorBoardPort(uint8_t* node)
{
    if (const uint8_t rc = ReadNode(QVRF_SDXBoardNode, node); rc != fieldrc::Ok)
        return rc;
    uint8_t port = 0;
    if (const uint8_t rc = GetFieldValue(QVRF_SDXAnalogPortIX, &port, false); rc != fieldrc::Ok)
        return rc;
    if (!QVP02IOOnline(*node))
        return kOffline;
    return QVP02IOMustSetField(QVP02IOmh, *node, QVRF_SDXAnalogPortIX, &port);
}

uint8_t PutLoopCurrent(const unsigned char* answer, void* v, bool sdk)
{
    float mA = 0;
    std::memcpy(&mA, answer, sizeof mA);
    PutReal(mA, v, sdk);
    return fieldrc::Ok;
}

}  // namespace

RecordCommit ReleaseDigitalOutput(uint8_t board, uint8_t output)
{
    if (board == kIOBoard) {
        if (Damaged(IOBoardDataWM.Header) || output >= std::size(IOBoardDataWM.digitalOutput))
            return nullptr;
        IOBoardDataWM.digitalOutput[output] = 0;
        return UpdateIOBoardDataWM;
    }
    uint8_t boards = 0;
    if (board == 0 || GetFieldValue(QVRF_NumSDXBoards, &boards, false) != fieldrc::Ok || board > boards + 1)
        return nullptr;
    if (Damaged(SDXDataWM.Header) || output >= std::size(SDXDataWM.digitalOutput))
        return nullptr;
    SDXDataWM.digitalOutput[output] = 0;
    return UpdateSDXDataWM;
}

uint8_t FinishOutputStore(bool writeToDB, RecordCommit own, RecordCommit released)
{
    if (!writeToDB)
        return fieldrc::Ok;
    uint8_t rc = own();
    if (rc == fieldrc::Ok && released != nullptr && released != own)
        rc = released();
    if (rc == fieldrc::Ok)
        (void)UpdateConfigEventCounter();
    return rc;
}

// Tables: one row per line, as wide as a row needs.
// clang-format off

// --- Selections ----------------------------------------------------------------------------

uint8_t GetAnalogTriggerIX(void* v, bool) { return ReadSelection(IOAnalogTriggerIX, kTriggers, v); }
uint8_t SetAnalogTriggerIX(const void* v, bool, bool) { return ChooseSelection(IOAnalogTriggerIX, kTriggers, v); }
uint8_t GetSDXAnalogPortIX(void* v, bool) { return ReadSelection(SDXAnalogPortIX, kSensorPorts, v); }
uint8_t SetSDXAnalogPortIX(const void* v, bool, bool) { return ChooseSelection(SDXAnalogPortIX, kSensorPorts, v); }
uint8_t GetSDXAnalogTriggerIX(void* v, bool) { return ReadSelection(SDXAnalogTriggerIX, kTriggers, v); }
uint8_t SetSDXAnalogTriggerIX(const void* v, bool, bool) { return ChooseSelection(SDXAnalogTriggerIX, kTriggers, v); }

// --- The port's settings -------------------------------------------------------------------

uint8_t GetAnalogPortService(void* v, bool) { return GetPortMember(Board::IO, &Port::serviceIX, v); }
uint8_t SetAnalogPortService(const void* v, bool w, bool) { return SetService(Board::IO, v, w); }
uint8_t GetSDXAnalogPortService(void* v, bool) { return GetPortMember(Board::Sensor, &Port::serviceIX, v); }
uint8_t SetSDXAnalogPortService(const void* v, bool w, bool) { return SetService(Board::Sensor, v, w); }
uint8_t GetAnalogActionBelow4mA(void* v, bool) { return GetPortMember(Board::IO, &Port::actionBelow4mA, v); }
uint8_t SetAnalogActionBelow4mA(const void* v, bool w, bool) { return SetPortMember(Board::IO, &Port::actionBelow4mA, v, 0, 1, w, NoCounter); }
uint8_t GetSDXAnalogActionBelow4mA(void* v, bool) { return GetPortMember(Board::Sensor, &Port::actionBelow4mA, v); }
uint8_t SetSDXAnalogActionBelow4mA(const void* v, bool w, bool) { return SetPortMember(Board::Sensor, &Port::actionBelow4mA, v, 0, 1, w, NoCounter); }
uint8_t GetAnalogActionAbove20mA(void* v, bool) { return GetPortMember(Board::IO, &Port::actionAbove20mA, v); }
uint8_t SetAnalogActionAbove20mA(const void* v, bool w, bool) { return SetPortMember(Board::IO, &Port::actionAbove20mA, v, 0, 1, w, NoCounter); }
uint8_t GetSDXAnalogActionAbove20mA(void* v, bool) { return GetPortMember(Board::Sensor, &Port::actionAbove20mA, v); }
uint8_t SetSDXAnalogActionAbove20mA(const void* v, bool w, bool) { return SetPortMember(Board::Sensor, &Port::actionAbove20mA, v, 0, 1, w, NoCounter); }
uint8_t GetAnalogPortName(void* v, bool) { return GetName(Board::IO, v); }
uint8_t SetAnalogPortName(const void* v, bool w, bool) { return SetName(Board::IO, v, w); }
uint8_t GetSDXAnalogPortName(void* v, bool) { return GetName(Board::Sensor, v); }
uint8_t SetSDXAnalogPortName(const void* v, bool w, bool) { return SetName(Board::Sensor, v, w); }
uint8_t GetAnalogPortUOM(void* v, bool) { return GetPortMember(Board::IO, &Port::UOM, v); }
uint8_t SetAnalogPortUOM(const void* v, bool w, bool) { return SetPortMember(Board::IO, &Port::UOM, v, 0, 2, w, Counter); }
uint8_t GetSDXAnalogPortUOM(void* v, bool) { return GetPortMember(Board::Sensor, &Port::UOM, v); }
uint8_t SetSDXAnalogPortUOM(const void* v, bool w, bool) { return SetPortMember(Board::Sensor, &Port::UOM, v, 0, 2, w, Counter); }
uint8_t GetPrintLowAnalogValue(void* v, bool) { return GetPortMember(Board::IO, &Port::printLowAnalogValue, v); }
uint8_t SetPrintLowAnalogValue(const void* v, bool w, bool) { return SetPortMember(Board::IO, &Port::printLowAnalogValue, v, 0, 1, w, Counter); }
uint8_t GetPrintLowSDXAnalogValue(void* v, bool) { return GetPortMember(Board::Sensor, &Port::printLowAnalogValue, v); }
uint8_t SetPrintLowSDXAnalogValue(const void* v, bool w, bool) { return SetPortMember(Board::Sensor, &Port::printLowAnalogValue, v, 0, 1, w, Counter); }
uint8_t GetPrintHighAnalogValue(void* v, bool) { return GetPortMember(Board::IO, &Port::printHighAnalogValue, v); }
uint8_t SetPrintHighAnalogValue(const void* v, bool w, bool) { return SetPortMember(Board::IO, &Port::printHighAnalogValue, v, 0, 1, w, Counter); }
uint8_t GetPrintHighSDXAnalogValue(void* v, bool) { return GetPortMember(Board::Sensor, &Port::printHighAnalogValue, v); }
uint8_t SetPrintHighSDXAnalogValue(const void* v, bool w, bool) { return SetPortMember(Board::Sensor, &Port::printHighAnalogValue, v, 0, 1, w, Counter); }
uint8_t GetPrintAvgAnalogValue(void* v, bool) { return GetPortMember(Board::IO, &Port::printAvgAnalogValue, v); }
uint8_t SetPrintAvgAnalogValue(const void* v, bool w, bool) { return SetPortMember(Board::IO, &Port::printAvgAnalogValue, v, 0, 1, w, Counter); }
uint8_t GetPrintAvgSDXAnalogValue(void* v, bool) { return GetPortMember(Board::Sensor, &Port::printAvgAnalogValue, v); }
uint8_t SetPrintAvgSDXAnalogValue(const void* v, bool w, bool) { return SetPortMember(Board::Sensor, &Port::printAvgAnalogValue, v, 0, 1, w, Counter); }
uint8_t GetErrorThreshold(void* v, bool) { return GetPortMember(Board::IO, &Port::errorThreshold, v); }
uint8_t SetErrorThreshold(const void* v, bool w, bool) { return SetPortMember(Board::IO, &Port::errorThreshold, v, 0, 50, w, Counter); }
uint8_t GetSDXAnalogErrorThreshold(void* v, bool) { return GetPortMember(Board::Sensor, &Port::errorThreshold, v); }
uint8_t SetSDXAnalogErrorThreshold(const void* v, bool w, bool) { return SetPortMember(Board::Sensor, &Port::errorThreshold, v, 0, 50, w, Counter); }
uint8_t GetAnalogState(void* v, bool) { return GetPortMember(Board::IO, &Port::state, v); }
uint8_t SetAnalogState(const void* v, bool w, bool) { return SetPortMember(Board::IO, &Port::state, v, 0, UINT8_MAX, w, NoCounter); }
uint8_t GetSDXAnalogState(void* v, bool) { return GetPortMember(Board::Sensor, &Port::state, v); }
uint8_t SetSDXAnalogState(const void* v, bool w, bool) { return SetPortMember(Board::Sensor, &Port::state, v, 0, UINT8_MAX, w, NoCounter); }
uint8_t GetAnalogTriggerDelay(void* v, bool) { return GetPortMember(Board::IO, &Port::triggerDelay, v); }
uint8_t SetAnalogTriggerDelay(const void* v, bool w, bool) { return SetPortMember(Board::IO, &Port::triggerDelay, v, 0, 50, w, Counter); }
uint8_t GetSDXAnalogTriggerDelay(void* v, bool) { return GetPortMember(Board::Sensor, &Port::triggerDelay, v); }
uint8_t SetSDXAnalogTriggerDelay(const void* v, bool w, bool) { return SetPortMember(Board::Sensor, &Port::triggerDelay, v, 0, 50, w, Counter); }

// --- Scaling and reading range ---------------------------------------------------------------

uint8_t GetAnalogPortValueAt4mA(void* v, bool sdk) { return GetPortReal(Board::IO, &Port::valueAt4mA, v, sdk); }
uint8_t SetAnalogPortValueAt4mA(const void* v, bool w, bool sdk) { return SetScaling(Board::IO, &Port::valueAt4mA, Accepts4mA, v, w, sdk); }
uint8_t GetSDXAnalogPortValueAt4mA(void* v, bool sdk) { return GetPortReal(Board::Sensor, &Port::valueAt4mA, v, sdk); }
uint8_t SetSDXAnalogPortValueAt4mA(const void* v, bool w, bool sdk) { return SetScaling(Board::Sensor, &Port::valueAt4mA, Accepts4mA, v, w, sdk); }
uint8_t GetAnalogPortValueAt20mA(void* v, bool sdk) { return GetPortReal(Board::IO, &Port::valueAt20mA, v, sdk); }
uint8_t SetAnalogPortValueAt20mA(const void* v, bool w, bool sdk) { return SetScaling(Board::IO, &Port::valueAt20mA, Accepts20mA, v, w, sdk); }
uint8_t GetSDXAnalogPortValueAt20mA(void* v, bool sdk) { return GetPortReal(Board::Sensor, &Port::valueAt20mA, v, sdk); }
uint8_t SetSDXAnalogPortValueAt20mA(const void* v, bool w, bool sdk) { return SetScaling(Board::Sensor, &Port::valueAt20mA, Accepts20mA, v, w, sdk); }
uint8_t GetAnalogMinReading(void* v, bool sdk) { return GetPortReal(Board::IO, &Port::minReading, v, sdk); }
uint8_t SetAnalogMinReading(const void* v, bool w, bool sdk) { return SetScaling(Board::IO, &Port::minReading, AcceptsMinReading, v, w, sdk); }
uint8_t GetSDXAnalogMinReading(void* v, bool sdk) { return GetPortReal(Board::Sensor, &Port::minReading, v, sdk); }
uint8_t SetSDXAnalogMinReading(const void* v, bool w, bool sdk) { return SetScaling(Board::Sensor, &Port::minReading, AcceptsMinReading, v, w, sdk); }
uint8_t GetAnalogMaxReading(void* v, bool sdk) { return GetPortReal(Board::IO, &Port::maxReading, v, sdk); }
uint8_t SetAnalogMaxReading(const void* v, bool w, bool sdk) { return SetScaling(Board::IO, &Port::maxReading, AcceptsMaxReading, v, w, sdk); }
uint8_t GetSDXAnalogMaxReading(void* v, bool sdk) { return GetPortReal(Board::Sensor, &Port::maxReading, v, sdk); }
uint8_t SetSDXAnalogMaxReading(const void* v, bool w, bool sdk) { return SetScaling(Board::Sensor, &Port::maxReading, AcceptsMaxReading, v, w, sdk); }

// --- Triggers ------------------------------------------------------------------------------------

uint8_t GetAnalogTriggerActivate(void* v, bool) { return GetTriggerMember(Board::IO, &Trigger::activate, v); }
uint8_t SetAnalogTriggerActivate(const void* v, bool w, bool) { return SetActivate(Board::IO, v, w); }
uint8_t GetSDXAnalogTriggerActivate(void* v, bool) { return GetTriggerMember(Board::Sensor, &Trigger::activate, v); }
uint8_t SetSDXAnalogTriggerActivate(const void* v, bool w, bool) { return SetActivate(Board::Sensor, v, w); }
uint8_t GetAnalogTriggerThreshold(void* v, bool sdk) { return GetThreshold(Board::IO, v, sdk); }
uint8_t SetAnalogTriggerThreshold(const void* v, bool w, bool sdk) { return SetThreshold(Board::IO, v, w, sdk); }
uint8_t GetSDXAnalogTriggerThreshold(void* v, bool sdk) { return GetThreshold(Board::Sensor, v, sdk); }
uint8_t SetSDXAnalogTriggerThreshold(const void* v, bool w, bool sdk) { return SetThreshold(Board::Sensor, v, w, sdk); }
uint8_t GetAnalogTriggerAction(void* v, bool) { return GetTriggerMember(Board::IO, &Trigger::action, v); }
uint8_t SetAnalogTriggerAction(const void* v, bool w, bool) { return SetTriggerMember(Board::IO, &Trigger::action, v, 3, w); }
uint8_t GetSDXAnalogTriggerAction(void* v, bool) { return GetTriggerMember(Board::Sensor, &Trigger::action, v); }
uint8_t SetSDXAnalogTriggerAction(const void* v, bool w, bool) { return SetTriggerMember(Board::Sensor, &Trigger::action, v, 3, w); }
uint8_t GetAnalogTriggerDOUT(void* v, bool) { return GetTriggerMember(Board::IO, &Trigger::digitalOutput, v); }
uint8_t SetAnalogTriggerDOUT(const void* v, bool w, bool) { return SetTriggerOutput(Board::IO, QVRF_AnalogTriggerDOUT, v, w); }
uint8_t GetSDXAnalogTriggerDOUT(void* v, bool) { return GetTriggerMember(Board::Sensor, &Trigger::digitalOutput, v); }
uint8_t SetSDXAnalogTriggerDOUT(const void* v, bool w, bool) { return SetTriggerOutput(Board::Sensor, QVRF_SDXAnalogTriggerDOUT, v, w); }
uint8_t GetAnalogTriggerDOUTBoard(void* v, bool) { return GetTriggerMember(Board::IO, &Trigger::dOUTBoard, v); }
uint8_t SetAnalogTriggerDOUTBoard(const void* v, bool w, bool) { return SetTriggerBoard(Board::IO, QVRF_AnalogTriggerDOUTBoard, v, w); }
uint8_t GetSDXAnalogTriggerDOUTBoard(void* v, bool) { return GetTriggerMember(Board::Sensor, &Trigger::dOUTBoard, v); }
uint8_t SetSDXAnalogTriggerDOUTBoard(const void* v, bool w, bool) { return SetTriggerBoard(Board::Sensor, QVRF_SDXAnalogTriggerDOUTBoard, v, w); }

// --- Statistics, written by delivery processing ---------------------------------------------------

uint8_t GetAnalogPortValueAverage(void* v, bool sdk) { return GetIOStatistic(&IOBoardDataRWStructure::avgAnalogPortValue, v, sdk); }
uint8_t GetAnalogPortValueLow(void* v, bool sdk) { return GetIOStatistic(&IOBoardDataRWStructure::lowAnalogPortValue, v, sdk); }
uint8_t GetAnalogPortValueHigh(void* v, bool sdk) { return GetIOStatistic(&IOBoardDataRWStructure::highAnalogPortValue, v, sdk); }
uint8_t GetSDXAnalogPortValueAverage(void* v, bool sdk) { return GetSDXStatistic(&SDXDataRWStructure::avgAnalogPortValue, v, sdk); }
uint8_t GetSDXAnalogPortValueLow(void* v, bool sdk) { return GetSDXStatistic(&SDXDataRWStructure::lowAnalogPortValue, v, sdk); }
uint8_t GetSDXAnalogPortValueHigh(void* v, bool sdk) { return GetSDXStatistic(&SDXDataRWStructure::highAnalogPortValue, v, sdk); }

// clang-format on

// --- Live values ---------------------------------------------------------------------------

// The screens read the live values every 10-30 ms: plain arithmetic on the
// polled current, no record check (the scaling is read as it stands).
uint8_t GetAnalogPortValueLive(void* v, bool sdk)
{
    PutReal(LiveValue(IOBoardDataWM.AnalogPort, IOadc420mAValue), v, sdk);
    return fieldrc::Ok;
}

uint8_t GetSDXAnalogPortValueLive(void* v, bool sdk)
{
    const uint8_t port = SDXAnalogPortIX;
    if (port >= kSensorPorts)
        return fieldrc::OutOfRange;
    PutReal(LiveValue(SDXDataWM.AnalogPort[port], SDXadc420mAValue[port]), v, sdk);
    return fieldrc::Ok;
}

// --- Calibration points -----------------------------------------------------------------------

uint8_t GetCalibrateAnalogPort(void* v, bool)
{
    *static_cast<uint8_t*>(v) = 0;
    return fieldrc::Ok;
}

uint8_t GetSDXCalibrateAnalogPort(void* v, bool sdk) { return GetCalibrateAnalogPort(v, sdk); }

// The board takes its loop current now as the 4 or the 20 mA point; the
// register stores nothing.
uint8_t SetCalibrateAnalogPort(const void* v, bool, bool)
{
    auto point = Take<uint8_t>(v);
    if (point != Min4to20mA && point != Max4to20mA)
        return fieldrc::OutOfRange;
    uint8_t node = 0;
    if (const uint8_t rc = ReadNode(QVRF_IOBoardNode, &node); rc != fieldrc::Ok)
        return rc;
    if (!QVP02IOOnline(node))
        return kOffline;
    return QVP02IOMustSetField(QVP02IOmh, node, QVRF_CalibrateAnalogPort, &point);
}

// The port is told first: a board that did not take it is not calibrated at
// whatever port it had before.
uint8_t SetSDXCalibrateAnalogPort(const void* v, bool, bool)
{
    auto point = Take<uint8_t>(v);
    if (point != Min4to20mA && point != Max4to20mA)
        return fieldrc::OutOfRange;
    std::lock_guard lock(DBmutex);
    uint8_t node = 0;
    if (const uint8_t rc = SelectSensorBoardPort(&node); rc != fieldrc::Ok)
        return rc;
    return QVP02IOMustSetField(QVP02IOmh, node, QVRF_SDXCalibrateAnalogPort, &point);
}

// --- Raw loop current ---------------------------------------------------------------------------

// An I/O board off line has no reading to give: 112.
uint8_t GetRawAnalogPortValue(void* v, bool sdk)
{
    uint8_t node = 0;
    if (const uint8_t rc = ReadNode(QVRF_IOBoardNode, &node); rc != fieldrc::Ok)
        return rc;
    if (!QVP02IOOnline(node))
        return fieldrc::NoSuchEntry;
    unsigned char answer[QVP02_MAX_VALUE] = {};
    const uint8_t rc = QVP02IOMustGetField(QVP02IOmh, node, QVRF_RawAnalogPortValue, answer);
    if (rc == kOffline)
        return fieldrc::NoSuchEntry;
    if (rc != fieldrc::Ok)
        return rc;
    return PutLoopCurrent(answer, v, sdk);
}

uint8_t GetSDXRawAnalogPortValue(void* v, bool sdk)
{
    std::lock_guard lock(DBmutex);
    uint8_t node = 0;
    if (const uint8_t rc = SelectSensorBoardPort(&node); rc != fieldrc::Ok)
        return rc;
    unsigned char answer[QVP02_MAX_VALUE] = {};
    if (const uint8_t rc = QVP02IOMustGetField(QVP02IOmh, node, QVRF_SDXRawAnalogPortValue, answer); rc != fieldrc::Ok)
        return rc;
    return PutLoopCurrent(answer, v, sdk);
}
