// The digital I/O rules of the auxiliary outputs, the air eliminator, the
// deadman, the remote inputs and the waste-oil interlock. Line flushing is in
// line_flushing.cpp.
//
// The uses of the inputs and outputs are read as the screens set them,
// through the index and use fields of each board: a walk saves the index
// field, writes each index and reads its use, and puts the saved index back.
// A failed access is reported (a record of the failed operation) and the rule
// goes on.
#include "delivery/control/digital_io_rules.h"

#include "delivery/control/delivery_control.h"
#include "delivery/control/delivery_control_internal.h"
#include "delivery/control/digital_io_walk.h"
#include "delivery/control/presets_and_timers.h"
#include "fields/access/field_access.h"
#include "fields/access/pseudo_fields.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/log_record_texts.h"
#include "foundation/os/ticks.h"
#include "link/protocol/board_link_requests.h"

#include <cstdlib>
#include <iterator>

// Starts at 0xF003F. The rules read this word too: the air eliminator takes the air solenoid's
// present state from it, the flow-rate monitor uses it as a latch, and the deadman clears bits in
// it to force a send.
uint32_t LastIOdOutSetting = kIOOutputs | kSolenoidOutputs;
uint32_t LastSDXdOutSetting = kSDXOutputs;

namespace {

// Output uses (and the codes the auxiliary uses translate into).
enum : uint8_t {
    kUseNotUsed = 0,
    kUseAux1 = 1,
    kUseAux2 = 2,
    kOnDuringActiveDelivery = 3,
    kOnDuringRunState = 4,
    kResetPulse = 7,
    kSmartPumpOutput = 10,
    kDeadmanOutput = 11,
    kPumpControlOutput = 12,
    kAlwaysOn = 16,
    kFlowRateMonitor = 17,
    kToggleFlowRate = 18,
};
// Input uses of the remote inputs (both boards number them alike).
enum : uint8_t { kRemotePrint = 6, kRemoteStart = 7, kRemoteStop = 8 };
constexpr uint8_t kQVRHostRequired = 2;
constexpr uint8_t kAirEliminatorOptical = 1;
constexpr uint32_t kAirInputNoAir = 0x20000;  // D-In7
constexpr unsigned kResetPulseTicks = 50;
constexpr uint32_t kRunStateMask = REG_DELIVERY_ACTIVE | REG_PAUSED | REG_END_REQUEST | REG_DELIVERY_ENDING;
constexpr uint8_t kBoardNone = 0;
constexpr uint8_t kBoardIO = 1;
constexpr uint8_t kInterlockOpen = 120;

// The codes of the Aux 1 and Aux 2 uses, by their value (fields 86 and 87).
constexpr uint8_t kAux1Code[10] = {3, 0, 16, 17, 18, 7, 19, 4, 5, 6};
// Both tables are indexed by the stored usage value, so their order matters: value 3 gives 16 (on
// at all times) here but 17 for Aux 1. Codes without a case in output_on, such as 5, 6, 19 and 20,
// light nothing from aux_outputs.
constexpr uint8_t kAux2Code[11] = {5, 3, 0, 16, 18, 20, 19, 7, 4, 6, 17};

// Deadman outputs' settings.
enum : uint8_t { kDeadmanOff = 0, kDeadmanOn = 1, kDeadmanOscillate = 2 };
enum class DeadmanPhase { Warning, Good, Expired };

// These two words outlive the pass: apply_deadman rebuilds them on a phase change and
// ProcessDeadman ORs them in on the passes between, as a masked bit left unset would switch the
// output off.
uint32_t dmIODOutSetting = 0;
uint32_t dmSDXDOutSetting = 0;
// dmWarning and dmError hold the condition already acted on, so ProcessDeadman sends blink
// requests and valve commands once per change rather than on every pass.
bool dmWarning = false;
bool dmError = false;
bool dmDeliveryActive = false;
uint32_t LastIOdIn = 0;
uint32_t LastSDXdIn = 0;

const BoardUses kIOOutputUses{QVRF_DigitalOutputIX, QVRF_DigitalOutput, kIOOutputCount};
const BoardUses kSDXOutputUses{QVRF_SDXDigitalOutputIX, QVRF_SDXDigitalOutput, kSDXOutputCount};

// The code an output of this use stands for now, and the toggle rate of the
// flow-rate codes.
uint8_t output_code(uint8_t use, int32_t& toggleRate)
{
    const bool active = (IOBoardDataRW.registerState & REG_DELIVERY_ACTIVE) != 0;
    // Stays 0 for an output whose own use is 17 or 18, so only the two auxiliary uses can get a
    // rate.
    uint16_t rateField = 0;
    uint8_t code = use;
    if (use == kUseAux1) {
        const uint8_t v = CalibrationDataRW.aux1Usage;
        code = v < std::size(kAux1Code) ? kAux1Code[v] : uint8_t{kUseNotUsed};
        rateField = QVRF_Aux1FlowRateToggle;
    } else if (use == kUseAux2) {
        const uint8_t v = CalibrationDataRW.aux2Usage;
        code = v < std::size(kAux2Code) ? kAux2Code[v] : uint8_t{kUseNotUsed};
        rateField = QVRF_Aux2FlowRateToggle;
    }
    toggleRate = 0;
    // Without an active delivery or after a failed read the rate stays 0, which output_on answers
    // with off for both flow-rate codes.
    if ((code == kFlowRateMonitor || code == kToggleFlowRate) && active && rateField != 0) {
        FieldStorage rate{};
        if (GetFieldValue(rateField, &rate, false) == fieldrc::Ok)
            toggleRate = rate._Volume;
    }
    return code;
}

// Whether an output of this code is on now; lastSent is the board's
// last-sent word.
bool output_on(uint8_t code, int32_t toggleRate, uint32_t bit, uint32_t lastSent)
{
    const uint32_t state = IOBoardDataRW.registerState;
    const bool active = (state & REG_DELIVERY_ACTIVE) != 0;
    const int32_t flow = std::abs(FlowRate);
    switch (code) {
    case kOnDuringActiveDelivery: return active;
    case kOnDuringRunState: return (state & kRunStateMask) == REG_DELIVERY_ACTIVE;
    case kResetPulse: {
        if (!active)
            return false;
        const unsigned now = qv_ticks_get_ticks();
        // 0 means no pulse has started. The first active pass stamps the time: a stamp of 1000
        // keeps the output on up to tick 1050 and off from 1051. The stamp is not cleared here, so
        // no second pulse comes until it is set back to 0.
        if (IOBoardDataRW.startResetPulseTime == 0)
            IOBoardDataRW.startResetPulseTime = now;
        return now - IOBoardDataRW.startResetPulseTime <= kResetPulseTicks;
    }
    case kSmartPumpOutput:
        return IOBoardDataRW.smartPumpState == SMART_PUMP_RESUME || IOBoardDataRW.smartPumpState == SMART_PUMP_SHUTDOWN;
    case kPumpControlOutput: return PumpControlEnabled == kYes && RunPumpOn == 0;
    case kAlwaysOn: return true;
    case kFlowRateMonitor:
        // Latched through the last-sent word. At a rate of 100, a new delivery lights the output
        // at a flow of 80 and 120 puts it out; back at 80 it stays out once that off state was
        // sent and REG_NEW_DELIVERY is clear.
        return active && toggleRate != 0 && flow < toggleRate
            && ((lastSent & bit) != 0 || (state & REG_NEW_DELIVERY) != 0);
    case kToggleFlowRate: return active && toggleRate != 0 && flow >= toggleRate;
    default: return false;
    }
}

void aux_outputs(const BoardUses& board, uint32_t lastSent, uint32_t* setting)
{
    uint8_t uses[kIOOutputCount] = {};
    // A failed access ends the walk, so that output and the ones after it get no bit from this
    // rule in this pass.
    const unsigned read = ReadUses(board, uses, WalkFailure::EndsWalk);
    for (unsigned i = 0; i < read; ++i) {
        int32_t toggleRate = 0;
        const uint8_t code = output_code(uses[i], toggleRate);
        const uint32_t bit = 1u << i;
        if (output_on(code, toggleRate, bit, lastSent))
            *setting |= bit;
    }
}

// The deadman outputs' settings of one phase applied: the collected words
// rebuilt, the outputs that light taken out of the last-sent words (so they
// are sent again), and each deadman output told its blink time.
void apply_deadman(DeadmanPhase phase, uint8_t ioDevice, uint8_t sdxDevice, uint8_t numSDXBoards)
{
    dmIODOutSetting = 0;
    dmSDXDOutSetting = 0;
    auto apply = [&](const BoardUses& board, const DeadmanDetailDefinitionStructure* details, uint8_t device,
                     uint32_t& collected, uint32_t& lastSent) {
        uint8_t uses[kIOOutputCount] = {};
        // An output whose use cannot be read comes back as 0 and is passed over, its blink time
        // left as it was.
        const unsigned read = ReadUses(board, uses, WalkFailure::SkipsOne);
        for (uint8_t i = 0; i < read; ++i) {
            if (uses[i] != kDeadmanOutput)
                continue;
            const DeadmanDetailDefinitionStructure& d = details[i];
            const uint8_t setting = phase == DeadmanPhase::Warning ? d.warningDOUTSetting
                : phase == DeadmanPhase::Good                      ? d.goodDOUTSetting
                                                                   : d.expiredDOUTSetting;
            const int16_t time = phase == DeadmanPhase::Warning ? d.warningDOUTTime
                : phase == DeadmanPhase::Good                   ? d.goodDOUTTime
                                                                : d.expiredDOUTTime;
            int16_t blink = 0;
            if (setting == kDeadmanOn || setting == kDeadmanOscillate) {
                collected |= 1u << i;
                // An output that is already on would otherwise look unchanged when the words are
                // compared, and would not be sent again after its blink time changes.
                lastSent &= ~(1u << i);
                if (setting == kDeadmanOscillate)
                    blink = time;
            }
            // Steady and unlit outputs are sent 0 as well, which cancels the blinking of an
            // earlier phase. A failed request is only logged; the collected bit stays.
            const uint8_t rc = QVP02IOMustSetDOUTOscillateTime(QVP02IOmh, device, i, blink);
            if (rc != 0)
                (void)CreateMsgLogRecordQVP(__FILE__, __LINE__, __func__, 0, kUnlistedOperation, rc);
        }
    };
    apply(kIOOutputUses, IOBoardDataWM.DeadmanDetail, ioDevice, dmIODOutSetting, LastIOdOutSetting);
    if (numSDXBoards != 0)
        apply(kSDXOutputUses, SDXDataWM.DeadmanDetail, sdxDevice, dmSDXDOutSetting, LastSDXdOutSetting);
}

// The blinking of every deadman output stopped, when the delivery is over.
void stop_deadman_blinking(uint8_t ioDevice, uint8_t sdxDevice, uint8_t numSDXBoards)
{
    auto stop = [&](const BoardUses& board, uint8_t device) {
        uint8_t uses[kIOOutputCount] = {};
        const unsigned read = ReadUses(board, uses, WalkFailure::SkipsOne);
        for (uint8_t i = 0; i < read; ++i) {
            if (uses[i] != kDeadmanOutput)
                continue;
            const uint8_t rc = QVP02IOMustSetDOUTOscillateTime(QVP02IOmh, device, i, 0);
            if (rc != 0)
                (void)CreateMsgLogRecordQVP(__FILE__, __LINE__, __func__, 0, kUnlistedOperation, rc);
        }
    };
    stop(kIOOutputUses, ioDevice);
    if (numSDXBoards != 0)
        stop(kSDXOutputUses, sdxDevice);
}

// The air eliminator holds the flow valves shut while it reports air.
bool air_holds_valves()
{
    FieldStorage air{};
    // The input bit is set while there is no air, so a clear bit holds the valves. If the field
    // cannot be read, nothing is held.
    return GetFieldValue(QVRF_D_In7_Air, &air, false) == fieldrc::Ok && air._List == kAirEliminatorOptical
        && (IOBoardDataRW.digitalIn & kAirInputNoAir) == 0;
}

}  // namespace

void ProcessAuxDigitalOutputs(uint32_t* ioDOutSetting, uint32_t* sdxDOutSetting)
{
    aux_outputs(kIOOutputUses, LastIOdOutSetting, ioDOutSetting);
    aux_outputs(kSDXOutputUses, LastSDXdOutSetting, sdxDOutSetting);
}

void ProcessAirEliminator(uint32_t* ioDOutMask, uint32_t* ioDOutSetting)
{
    FieldStorage air{};
    if (GetFieldValue(QVRF_D_In7_Air, &air, false) != fieldrc::Ok || air._List != kAirEliminatorOptical)
        return;
    const uint32_t s1 = IOBoardDataWM.solenoid1;
    const uint32_t s2 = IOBoardDataWM.solenoid2;
    const uint32_t airSolenoid = IOBoardDataWM.airSolenoid;
    const uint32_t state = IOBoardDataRW.registerState;
    if ((state & REG_DELIVERY_ACTIVE) == 0) {
        // Only solenoids the board reports on enter the mask, so those already off get no command:
        // with solenoid bits 0x70000 and digitalOut 0x10003, on is 0x10000.
        const uint32_t on = (s1 | s2 | airSolenoid) & IOBoardDataRW.digitalOut;
        *ioDOutMask |= on;
        *ioDOutSetting &= ~on;
        IOBoardDataRW.featureState &= ~FEAT_AIR_ELIMINATOR_ACTIVE;
        return;
    }
    const uint32_t command = (IOBoardDataRW.digitalIn & kAirInputNoAir) ? 0 : airSolenoid;
    if (command != 0)
        IOBoardDataRW.featureState |= FEAT_AIR_ELIMINATOR_ACTIVE;
    else
        IOBoardDataRW.featureState &= ~FEAT_AIR_ELIMINATOR_ACTIVE;
    // Acts only when the air solenoid has to change. On other passes this rule leaves the
    // solenoids out of the mask, so it does not disturb the valve state set elsewhere.
    if ((airSolenoid & LastIOdOutSetting) == command)
        return;
    *ioDOutMask |= s1 | s2 | airSolenoid;
    *ioDOutSetting |= command;
    // While air is present the flow valves are masked with no bit set, which shuts them. When it
    // clears they stay shut if the delivery is paused, ending or expired by the deadman.
    const bool held = (state & (REG_PAUSED | REG_END_REQUEST | REG_DELIVERY_ENDING)) != 0
        || ((IOBoardDataRW.status | SDXDataRW.status) & IOB_DEADMAN_EXPIRED) != 0;
    if (command == 0 && !held) {
        if ((state & REG_SLOW_DOWN) == 0)
            *ioDOutSetting |= s1 | (IOBoardDataWM.valveLogicType == 1 ? s2 : 0);
        else
            *ioDOutSetting |= s2;
    }
}

void ProcessDeadman(uint8_t ioDevice, uint8_t sdxDevice, uint8_t numSDXBoards, uint32_t* ioDOutMask,
                    uint32_t* ioDOutSetting, uint32_t* sdxDOutSetting)
{
    if (IOBoardDataWM.deadmanInputs == 0 && SDXDataWM.deadmanInputs == 0)
        return;
    const uint32_t state = IOBoardDataRW.registerState;
    const uint32_t status = IOBoardDataRW.status | SDXDataRW.status;
    const bool warning = (status & IOB_DEADMAN_WARNING) != 0;
    const bool expired = (status & IOB_DEADMAN_EXPIRED) != 0;
    const uint32_t s1 = IOBoardDataWM.solenoid1;
    const uint32_t s2 = IOBoardDataWM.solenoid2;
    if ((state & REG_DELIVERY_ACTIVE) == 0) {
        // Runs once, on the first pass after the delivery ends. The cleared words take the deadman
        // bits out of the settings, and the cleared latches let the next delivery start afresh.
        if (dmDeliveryActive) {
            stop_deadman_blinking(ioDevice, sdxDevice, numSDXBoards);
            dmIODOutSetting = dmSDXDOutSetting = 0;
            dmWarning = dmError = dmDeliveryActive = false;
        }
    } else {
        dmDeliveryActive = true;
        // Warning is handled before expiry, so when both appear in one pass the expired settings
        // are applied last and win.
        if (warning && !dmWarning) {
            apply_deadman(DeadmanPhase::Warning, ioDevice, sdxDevice, numSDXBoards);
            dmWarning = true;
        } else if (!warning && dmWarning) {
            // A warning that gives way to an expiry already shown must not bring the good settings
            // back over the expired ones.
            if (!(expired && dmError))
                apply_deadman(DeadmanPhase::Good, ioDevice, sdxDevice, numSDXBoards);
            dmWarning = false;
        }
        if (expired && !dmError) {
            // The valves are masked only on the pass that finds the expiry. Their setting bits are
            // cleared as well, because ProcessAirEliminator runs earlier in the pass and may have
            // set them.
            apply_deadman(DeadmanPhase::Expired, ioDevice, sdxDevice, numSDXBoards);
            *ioDOutMask |= s1 | s2;
            *ioDOutSetting &= ~(s1 | s2);
            dmError = true;
        } else if (!expired && dmError) {
            apply_deadman(DeadmanPhase::Good, ioDevice, sdxDevice, numSDXBoards);
            // The valves open again only for a delivery that still flows: not
            // while it is paused, asked to end or ending.
            if ((state & (REG_PAUSED | REG_END_REQUEST | REG_DELIVERY_ENDING)) == 0 && !air_holds_valves()) {
                // Low flow reopens solenoid 2 alone; otherwise solenoid 1 opens, joined by
                // solenoid 2 with valve logic type 1. Air is checked first because
                // ProcessAirEliminator acts only on a change and would not shut valves opened
                // here.
                if ((state & REG_LOW_FLOW) == 0) {
                    *ioDOutMask |= s1;
                    *ioDOutSetting |= s1;
                }
                if ((state & REG_LOW_FLOW) || IOBoardDataWM.valveLogicType == 1) {
                    *ioDOutMask |= s2;
                    *ioDOutSetting |= s2;
                }
            }
            dmError = false;
        }
    }
    *ioDOutSetting |= dmIODOutSetting;
    *sdxDOutSetting |= dmSDXDOutSetting;
}

void ProcessRemoteStart(uint8_t numSDXBoards, uint8_t effectOfQVRHost)
{
    auto edges = [&](const BoardUses& board, uint32_t previous, uint32_t now) {
        // An input fires when it goes from on to off: with 0x05 before and 0x04 now, falling is
        // 0x01. The count keeps only the board's own inputs, 0x3F for six.
        const uint32_t falling = previous & ~now & ((1u << board.count) - 1);
        if (falling == 0)
            return;
        uint8_t uses[kIOOutputCount] = {};
        const unsigned read = ReadUses(board, uses, WalkFailure::SkipsOne, falling);
        for (unsigned i = 0; i < read; ++i) {
            if ((falling & (1u << i)) == 0)
                continue;
            // The request bits are only set here, not cleared. A remote start raises nothing while
            // the host is required.
            uint32_t& features = IOBoardDataRW.featureState;
            if (uses[i] == kRemotePrint)
                features |= FEAT_REMOTE_PRINT;
            else if (uses[i] == kRemoteStart && effectOfQVRHost != kQVRHostRequired)
                features |= FEAT_REMOTE_START;
            else if (uses[i] == kRemoteStop)
                features |= FEAT_REMOTE_STOP;
        }
    };
    edges(kIOInputUses, LastIOdIn, IOBoardDataRW.digitalIn);
    if (numSDXBoards != 0)
        edges(kSDXInputUses, LastSDXdIn, SDXDataRW.digitalIn);
    // Saved whatever the walks found, so an edge whose use could not be read, or a start that was
    // ignored, is not tried again on the next pass. The saved words begin at 0, so the first pass
    // finds no edge.
    LastIOdIn = IOBoardDataRW.digitalIn;
    LastSDXdIn = SDXDataRW.digitalIn;
}

uint8_t CheckWasteOilInterlock(uint8_t numSDXBoards)
{
    FieldStorage board{}, input{};
    if (GetFieldValue(QVRF_WasteOilInterlockBoard, &board, false) != fieldrc::Ok
        || GetFieldValue(QVRF_WasteOilInterlockIX, &input, false) != fieldrc::Ok)
        return kInterlockOpen;
    // A sensor board that is configured while none is present counts as no interlock at all.
    if (board._List == kBoardNone || (board._List > kBoardIO && numSDXBoards == 0))
        return fieldrc::Ok;
    // Shifting a 32-bit value by 32 or more is undefined, so such an index is refused before the
    // bit is formed.
    if (input._List >= 32)
        return kInterlockOpen;
    const uint32_t bit = 1u << input._List;
    const uint32_t inputs = board._List == kBoardIO ? IOBoardDataRW.digitalIn : SDXDataRW.digitalIn;
    // A set bit means closed: input index 3 on the I/O board tests 0x08 of digitalIn.
    return (inputs & bit) ? fieldrc::Ok : kInterlockOpen;
}
