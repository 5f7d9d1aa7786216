// Analog input processing.
//
// Every pass samples the I/O board's port and one of the sensor board's six
// (so each of those is sampled every sixth pass). A port of the water-sensor
// service runs its four triggers on the average of its last five samples;
// before five samples are stored the average is that of those stored, so a
// delivery resumed right after the program starts is judged on real
// readings, not on the zeros of an empty ring.
//
// Per trigger and pass, in order:
//   1. a loop fault (below 3.8 or above 20.2 mA, where the port says to act
//      on it) that has lasted longer than errorThreshold seconds ends the
//      delivery; while there is one, the threshold is not looked at;
//   2. otherwise a threshold condition that has lasted longer than
//      triggerDelay seconds pauses (once a delivery: a resumed delivery is
//      not paused again) or ends the delivery;
//   3. the trigger's output shows its state: on while armed, blinking with
//      250 in standby before the first flow, 1000 for a pause, 200 for an end
//      or a fault above 20 mA, off for a fault below 4 mA.
// The output bits this module holds on are kept in AIIODOutSetting and
// AISDXDOutSetting and ORed into every pass's output words.
#include "delivery/field_devices/analog_inputs.h"

#include "delivery/control/digital_io_rules.h"
#include "fields/access/field_access.h"
#include "fields/access/pseudo_fields.h"
#include "fields/access/pseudo_port_service_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/log_record_texts.h"
#include "foundation/log/message_log.h"
#include "foundation/os/ticks.h"
#include "link/protocol/board_link_requests.h"

#include <array>
#include <bit>
#include <cstdio>
#include <mutex>

unsigned LastErrorTicks = 0;
unsigned LastTriggerTicks = 0;
unsigned SDXLastErrorTicks[6] = {};
unsigned SDXLastTriggerTicks[6] = {};

namespace {

constexpr unsigned kTriggers = 4;
constexpr unsigned kSensorPorts = 6;
constexpr unsigned kSamples = 5;
constexpr unsigned kIOOutputs = 6;
constexpr unsigned kSensorOutputs = 4;
constexpr uint8_t kFirstSensorBoard = 2;
constexpr uint8_t kStandbyNo = 1;

constexpr double kBelowLoop = 3.8;
constexpr double kAboveLoop = 20.2;
constexpr unsigned kTicksPerSecond = 100;
constexpr unsigned kStandbyBlinkTicks = 50;
constexpr unsigned kStandbyDarkTicks = 250;

enum : int16_t { kSteady = 0, kFastBlink = 200, kStandbyBlink = 250, kSlowBlink = 1000 };
enum TriggerAction : uint8_t { kPause = 1, kEnd = 2 };
enum TriggerActivate : uint8_t { kBelow = 1, kAbove = 2 };
enum : uint8_t { kClassWarning = 2, kClassError = 3 };
enum : uint16_t { kOpGetAnalogValue = 391, kOpSetSDXAnalogPortIX = 405, kOpSetDOUTOscillateTime = 406 };

// The unit texts of the water-log lines, by the port's UOM.
constexpr const char* kUnitText[] = {"ppm", "%%", "---"};

// The last samples of one port, and which of them were stored.
struct Ring {
    std::array<double, kSamples> value{};
    uint8_t next = 0;
    uint8_t stored = 0;  // a bit per entry

    void store(double v)
    {
        value[next] = v;
        stored |= static_cast<uint8_t>(1u << next);
    }
    void advance() { next = static_cast<uint8_t>((next + 1) % kSamples); }
    double average() const
    {
        double sum = 0;
        for (unsigned i = 0; i < kSamples; ++i)
            if (stored & (1u << i))
                sum += value[i];
        const int count = std::popcount(stored);
        return count == 0 ? 0.0 : sum / count;
    }
};

Ring AnalogRunningAverage;
std::array<Ring, kSensorPorts> SDXAnalogRunningAverage;
uint8_t SDXAPix = 0;
unsigned LastStandbyTicks = 0;
std::array<unsigned, kSensorPorts> SDXLastStandbyTicks{};
bool StampsStarted = false;

uint32_t AIIODOutSetting = 0;
uint32_t AISDXDOutSetting = 0;

// What sets one port apart: the sensor board's ports clear ANA_RESUME_SHOWN
// with ANA_PAUSED, keep earlier causes at a pause, and word their lines
// otherwise.
enum class Board { IO, Sensor };

// One port as a pass sees it.
struct Port {
    const AnalogPortDefinitionStructure& def;
    uint32_t status;  // a copy of the packed record's word, written back after the pass
    double loopCurrent;
    double average;
    unsigned& lastError;
    unsigned& lastTrigger;
    unsigned& lastStandby;
    Board board;
};

// The lines of a fault or a trigger: an error or warning in the message log
// (and its record), the same or a fuller text in the water log. The port's
// name holds at most 10 characters and need not end in a terminator.
void log_fault(const Port& p, bool below)
{
    char text[96];
    if (below)
        std::snprintf(text, sizeof text, "%.10s current is %.2lf mA, which is below 4 mA!", p.def.name, p.loopCurrent);
    else
        std::snprintf(text, sizeof text, "%.10s current is %.2lf mA, which is above 20 mA!", p.def.name, p.loopCurrent);
    (void)message_log_add_error_printf(__FILE__, __LINE__, __func__, "%s", text);
    (void)CreateMsgLogRecordText(kClassError, "%s", text);
    water_log_add_printf("%s", text);
}

void log_end(const Port& p, const char* unit)
{
    char text[96];
    char water[128];
    if (p.board == Board::IO) {
        std::snprintf(text, sizeof text, "%.10s triggered end of delivery!", p.def.name);
        std::snprintf(water, sizeof water, "%.10s of %.1lf %s triggered end of delivery!", p.def.name, p.average, unit);
    } else {
        std::snprintf(text, sizeof text, "%.10s above threshold triggered shutdown!", p.def.name);
        std::snprintf(water, sizeof water, "%.10s is at %.1lf %s, which is above threshold to trigger shutdown!",
                      p.def.name, p.average, unit);
    }
    (void)message_log_add_error_printf(__FILE__, __LINE__, __func__, "%s", text);
    (void)CreateMsgLogRecordText(kClassError, "%s", text);
    water_log_add_printf("%s", water);
}

void log_pause(const Port& p, const char* unit)
{
    char text[96];
    char water[128];
    if (p.board == Board::IO) {
        std::snprintf(text, sizeof text, "Delivery paused due to %.10s trigger.", p.def.name);
        std::snprintf(water, sizeof water, "%.10s of %.1lf %s triggered pause of delivery!", p.def.name, p.average,
                      unit);
    } else {
        std::snprintf(text, sizeof text, "Delivery paused due to %.10s above threshold trigger.", p.def.name);
        std::snprintf(water, sizeof water,
                      "Delivery paused due to %.10s at %.1lf %s, which is above threshold trigger!", p.def.name,
                      p.average, unit);
    }
    message_log_add_warning_printf(__FILE__, __LINE__, __func__, "%s", text);
    (void)CreateMsgLogRecordText(kClassWarning, "%s", text);
    water_log_add_printf("%s", water);
}

// The board nodes of the pass.
uint8_t IONode = 0;
uint8_t SDXNode = 0;

// The output a trigger drives: its board's active word, last-sent word and
// node, and its bit (0 when it has none).
struct Output {
    uint32_t& active;
    uint32_t& lastSent;
    uint8_t node;
    uint32_t bit;
};

Output output_of(const TriggerDefinitionStructure& trigger)
{
    const bool sensor = trigger.dOUTBoard >= kFirstSensorBoard;
    const unsigned outputs = sensor ? kSensorOutputs : kIOOutputs;
    const uint32_t bit = trigger.digitalOutput < outputs ? 1u << trigger.digitalOutput : 0u;
    if (sensor)
        return {AISDXDOutSetting, LastSDXdOutSetting, SDXNode, bit};
    return {AIIODOutSetting, LastIOdOutSetting, IONode, bit};
}

void blink(const Output& out, uint8_t outputNumber, int16_t time)
{
    if (out.bit == 0)
        return;
    const uint8_t rc = QVP02IOMustSetDOUTOscillateTime(QVP02IOmh, out.node, outputNumber, time);
    if (rc != 0)
        (void)CreateMsgLogRecordQVP(__FILE__, __LINE__, __func__, kClassError, kOpSetDOUTOscillateTime, rc);
}

// The output switched on for a fault or trigger indication: it is sent to the
// board again on this pass, whatever the board was last sent.
void show(const Output& out)
{
    out.active |= out.bit;
    out.lastSent &= ~out.bit;
}

bool has(uint32_t word, uint32_t bits) { return (word & bits) != 0; }

// Step 1: the loop fault. True when there is one (the threshold is then not
// looked at).
bool loop_fault(Port& p, unsigned i, const Output& out, uint8_t outputNumber, unsigned now, bool& faultTimer)
{
    const bool below = p.def.actionBelow4mA == 1 && p.loopCurrent < kBelowLoop;
    const bool above = p.def.actionAbove20mA == 1 && p.loopCurrent > kAboveLoop;
    if (!below && !above)
        return false;
    faultTimer = false;
    if (now - p.lastError <= p.def.errorThreshold * kTicksPerSecond)
        return true;
    const uint32_t state = IOBoardDataRW.registerState;
    if (has(state, REG_DELIVERY_ACTIVE)) {
        p.status = ANA_LOOP_FAULT;
        if (!has(state, REG_DELIVERY_ENDING)) {
            IOBoardDataRW.registerState |= REG_END_REQUEST;
            if (below)
                out.active &= ~out.bit;
            if (i == 0) {
                log_fault(p, below);
                if (above) {
                    show(out);
                    blink(out, outputNumber, kFastBlink);
                }
            }
        }
    }
    if (out.bit != 0 && !has(p.status, ANA_LOOP_FAULT | ANA_RESUMED) && has(out.active, out.bit))
        out.active &= ~out.bit;
    return true;
}

// Step 2: the threshold condition of trigger i (equality never holds).
void threshold(Port& p, unsigned i, const TriggerDefinitionStructure& trigger, const Output& out, uint8_t outputNumber,
               unsigned now, bool& triggerTimer)
{
    const bool holds = (trigger.activate == kAbove && p.average > trigger.threshold)
        || (trigger.activate == kBelow && p.average < trigger.threshold);
    const uint32_t state = IOBoardDataRW.registerState;
    const bool active = has(state, REG_DELIVERY_ACTIVE);
    const bool ending = has(state, REG_DELIVERY_ENDING);
    if (!holds) {
        if (!active)
            out.active &= ~out.bit;
        return;
    }
    triggerTimer = false;
    const uint32_t cause = 0x1000u << i;
    const char* unit = p.def.UOM < std::size(kUnitText) ? kUnitText[p.def.UOM] : "";
    if (now - p.lastTrigger > p.def.triggerDelay * kTicksPerSecond) {
        if (trigger.action == kEnd) {
            if (active) {
                p.status = ANA_ENDED | cause;
                if (!ending) {
                    IOBoardDataRW.registerState |= REG_END_REQUEST;
                    log_end(p, unit);
                    show(out);
                    blink(out, outputNumber, kFastBlink);
                }
            }
            if (!has(p.status, ANA_ENDED) && has(out.active, out.bit))
                out.active &= ~out.bit;
        } else if (trigger.action == kPause && active) {
            // A resumed delivery is not paused again by this port: while the
            // condition holds, its delay starts over.
            if (has(p.status, ANA_RESUMED))
                triggerTimer = true;
            if (!has(p.status, ANA_ENDED | ANA_RESUMED)) {
                const uint32_t kept = p.board == Board::Sensor ? (p.status & ANA_CAUSE) : (p.status & ~ANA_CAUSE);
                p.status = kept | cause | ANA_PAUSED;
                IOBoardDataRW.registerState |= REG_PAUSE_REQUEST;
                if (!has(state, REG_PAUSED)) {
                    log_pause(p, unit);
                    show(out);
                    blink(out, outputNumber, kSlowBlink);
                }
            }
            if (has(p.status, ANA_RESUMED) && !has(p.status, ANA_RESUME_SHOWN)) {
                p.status |= ANA_RESUME_SHOWN;
                show(out);
                blink(out, outputNumber, kSteady);
            }
        }
    }
    if (!active) {
        if (has(p.status, ANA_PAUSED | ANA_RESUMED))
            p.status = 0;
        if (!has(p.status, ANA_ENDED))
            out.active &= ~out.bit;
    }
}

// Step 4: the armed trigger's indication.
void armed(Port& p, const TriggerDefinitionStructure& trigger, const Output& out, uint8_t outputNumber, unsigned now)
{
    if (!has(IOBoardDataRW.registerState, REG_DELIVERY_ACTIVE) || has(p.status, ANA_PAUSED | ANA_ENDED | ANA_LOOP_FAULT)
        || trigger.activate == 0)
        return;
    if (SystemDataWM.useStandbyMode == kStandbyNo) {
        out.active |= out.bit;
    } else if (FlowRate != 0 || !has(p.status, ANA_STANDBY)) {
        out.active |= out.bit;
        if (has(p.status, ANA_STANDBY_BLINK))
            blink(out, outputNumber, kSteady);
        p.status &= ~(ANA_STANDBY | ANA_STANDBY_BLINK | ANA_STANDBY_DARK);
    } else if (has(p.status, ANA_STANDBY_BLINK)) {
        if (now - p.lastStandby >= kStandbyBlinkTicks) {
            blink(out, outputNumber, kSteady);
            out.active &= ~out.bit;
            p.status = (p.status & ~ANA_STANDBY_BLINK) | ANA_STANDBY_DARK;
            p.lastStandby = now;
        }
    } else if (has(p.status, ANA_STANDBY_DARK)) {
        if (now - p.lastStandby >= kStandbyDarkTicks) {
            out.active |= out.bit;
            blink(out, outputNumber, kStandbyBlink);
            p.status = (p.status & ~ANA_STANDBY_DARK) | ANA_STANDBY_BLINK;
            p.lastStandby = now;
        }
    } else {
        out.active |= out.bit;
        blink(out, outputNumber, kStandbyBlink);
        p.status |= ANA_STANDBY_BLINK;
        p.lastStandby = now;
    }
    if (has(p.status, ANA_RESUMED) && !has(p.status, ANA_RESUME_SHOWN)) {
        p.status |= ANA_RESUME_SHOWN;
        show(out);
        blink(out, outputNumber, kSteady);
    }
}

// Steps 5-8 for a water-sensor port.
void supervise(Port& p)
{
    if (!has(p.status, ANA_CAUSE))
        p.status &= p.board == Board::IO ? ~ANA_PAUSED : ~(ANA_PAUSED | ANA_RESUME_SHOWN);
    const unsigned now = qv_ticks_get_ticks();
    bool faultTimer = true;
    bool triggerTimer = true;
    for (unsigned i = 0; i < kTriggers; ++i) {
        const TriggerDefinitionStructure& trigger = p.def.Trigger[i];
        const Output out = output_of(trigger);
        const uint8_t outputNumber = trigger.digitalOutput;
        if (!loop_fault(p, i, out, outputNumber, now, faultTimer))
            threshold(p, i, trigger, out, outputNumber, now, triggerTimer);
        armed(p, trigger, out, outputNumber, now);
    }
    if (faultTimer)
        p.lastError = now;
    if (triggerTimer)
        p.lastTrigger = now;
}

// The stamps start at the first pass, not at 0: a fault or trigger must last
// its own time from then on.
void start_stamps()
{
    if (StampsStarted)
        return;
    StampsStarted = true;
    const unsigned now = qv_ticks_get_ticks();
    LastErrorTicks = LastTriggerTicks = LastStandbyTicks = now;
    for (unsigned i = 0; i < kSensorPorts; ++i)
        SDXLastErrorTicks[i] = SDXLastTriggerTicks[i] = SDXLastStandbyTicks[i] = now;
}

void report(unsigned line, uint16_t operation, uint8_t rc)
{
    (void)CreateMsgLogRecordQVP(__FILE__, line, "ProcessAnalogInputs", kClassError, operation, rc);
}

void io_board_port(uint32_t* ioDOutSetting, uint32_t* sdxDOutSetting)
{
    FieldStorage value{};
    const uint8_t rc = GetFieldValue(QVRF_AnalogPortValueLive, &value, false);
    if (rc != 0) {
        report(__LINE__, kOpGetAnalogValue, rc);
        return;
    }
    AnalogRunningAverage.store(value._fFloat);
    AnalogRunningAverage.advance();
    if (has(IOBoardDataRW.registerState, REG_CALIBRATION_MODE))
        return;
    if (IOBoardDataWM.AnalogPort.serviceIX != WaterSensorService)
        return;
    Port p{IOBoardDataWM.AnalogPort, IOBoardDataRW.analogPortStatus,
           IOadc420mAValue,          AnalogRunningAverage.average(),
           LastErrorTicks,           LastTriggerTicks,
           LastStandbyTicks,         Board::IO};
    supervise(p);
    IOBoardDataRW.analogPortStatus = p.status;
    (void)UpdateIOBoardDataRW();
    *ioDOutSetting |= AIIODOutSetting;
    *sdxDOutSetting |= AISDXDOutSetting;
}

void sensor_board_port(uint32_t* ioDOutSetting, uint32_t* sdxDOutSetting)
{
    const uint8_t ix = SDXAPix;
    Ring& ring = SDXAnalogRunningAverage[ix];
    FieldStorage value{};
    value._Byte = ix;
    uint8_t rc = SetFieldValue(QVRF_SDXAnalogPortIX, &value, false, false);
    if (rc != 0) {
        report(__LINE__, kOpSetSDXAnalogPortIX, rc);
    } else if ((rc = GetFieldValue(QVRF_SDXAnalogPortValueLive, &value, false)) != 0) {
        report(__LINE__, kOpGetAnalogValue, rc);
    } else {
        const double sample = value._fFloat;
        ring.store(sample);
        if (SDXDataWM.AnalogPort[ix].serviceIX == WaterSensorService) {
            Port p{SDXDataWM.AnalogPort[ix], SDXDataRW.analogPortStatus[ix], SDXadc420mAValue[ix],    ring.average(),
                   SDXLastErrorTicks[ix],    SDXLastTriggerTicks[ix],        SDXLastStandbyTicks[ix], Board::Sensor};
            supervise(p);
            SDXDataRW.analogPortStatus[ix] = p.status;
            (void)UpdateIOBoardDataRW();
            (void)UpdateSDXDataRW();
        }
        *ioDOutSetting |= AIIODOutSetting;
        *sdxDOutSetting |= AISDXDOutSetting;
        if (sample < SDXDataRW.lowAnalogPortValue[ix])
            SDXDataRW.lowAnalogPortValue[ix] = sample;
        if (sample > SDXDataRW.highAnalogPortValue[ix])
            SDXDataRW.highAnalogPortValue[ix] = sample;
    }
    ring.advance();
    SDXAPix = static_cast<uint8_t>((ix + 1) % kSensorPorts);
}

}  // namespace

void ProcessAnalogInputs(uint8_t ioNode, uint8_t sdxNode, uint8_t numSDXBoards, uint32_t* ioDOutSetting,
                         uint32_t* sdxDOutSetting)
{
    if (ioDOutSetting == nullptr || sdxDOutSetting == nullptr)
        return;
    std::lock_guard lock(DBmutex);
    IONode = ioNode;
    SDXNode = sdxNode;
    start_stamps();
    io_board_port(ioDOutSetting, sdxDOutSetting);
    if (numSDXBoards != 0 && !has(IOBoardDataRW.registerState, REG_CALIBRATION_MODE))
        sensor_board_port(ioDOutSetting, sdxDOutSetting);
}
