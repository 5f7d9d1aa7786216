// Delivery control's flow operations: pause, end, closing the flow valves,
// high and low flow, and the valve gate that the deadman and the air
// eliminator keep shut.
#include "delivery/control/delivery_control.h"

#include "delivery/control/delivery_control_internal.h"
#include "delivery/control/digital_io_rules.h"
#include "delivery/control/presets_and_timers.h"
#include "fields/access/field_access.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/message_log.h"
#include "link/protocol/board_link_requests.h"
#include "link/services/board_polling.h"

#include <mutex>

namespace {

// Turns pause, end, high-flow and low-flow requests into settings of the two valve outputs and
// matching changes of registerState. The four operations check the board link, take DBmutex and
// return early if no delivery is active. They then send the setting through SetFlowValves and
// change the state bits only when its result is Ok. The opening operations ask ValveGateOpen
// first, while closing never depends on it. Pausing and ending also settle the creep test and the
// pump timers, even when the valve request failed.
constexpr uint8_t kAirEliminatorOptical = 1;
constexpr uint32_t kAirEliminatorNoAir = 0x20000;  // D-In7: liquid at the sensor
constexpr uint8_t kPauseCommand = 1;

uint32_t flow_valves() { return IOBoardDataWM.solenoid1 | IOBoardDataWM.solenoid2; }

// A creep test that has not finished is incomplete once the delivery stops.
void creep_test_incomplete()
{
    // The state moves to SMART_PUMP_INCOMPLETE, so an end that follows a pause does not log the
    // same test twice.
    const uint8_t state = IOBoardDataRW.smartPumpState;
    if (state == SMART_PUMP_START || state == SMART_PUMP_INIT || state == SMART_PUMP_RUN) {
        IOBoardDataRW.smartPumpState = SMART_PUMP_INCOMPLETE;
        message_log_add_error_printf(__FILE__, __LINE__, __func__, "Smart Pump Creep test incomplete.");
        smart_log_add_printf("Smart Pump Creep test incomplete.");
    }
}

}  // namespace

uint8_t SetFlowValves(uint32_t setting)
{
    return QVP02IOMustSetDigitalOutputs(QVP02IOmh, SystemDataWM.ioNode, flow_valves(), setting, &LastIOdOutSetting);
}

bool ValveGateOpen()
{
    if ((IOBoardDataRW.status | SDXDataRW.status) & IOB_DEADMAN_EXPIRED)
        return false;
    FieldStorage air{};
    // A clear input bit means air. If the field cannot be read or another list value is chosen,
    // the input is ignored and only the deadman can shut the gate.
    if (GetFieldValue(QVRF_D_In7_Air, &air, false) == fieldrc::Ok && air._List == kAirEliminatorOptical
        && (IOBoardDataRW.digitalIn & kAirEliminatorNoAir) == 0)
        return false;
    return true;
}

uint8_t IOPauseDelivery()
{
    if (!QVP02IOInstalled)
        return kNoBoardLink;
    std::lock_guard lock(DBmutex);
    uint32_t& state = IOBoardDataRW.registerState;
    if ((state & REG_DELIVERY_ACTIVE) == 0)
        return fieldrc::Ok;
    uint8_t rc = fieldrc::Ok;
    // Only the valve request decides the result. If it fails, REG_PAUSED stays clear, so the next
    // pause call sends both requests again.
    if ((state & REG_PAUSED) == 0) {
        (void)QVP02IOIssueCommand(QVP02IOmh, SystemDataWM.ioNode, kPauseCommand);
        rc = SetFlowValves(0);
        if (rc == fieldrc::Ok)
            state = (state & ~REG_LOW_FLOW) | REG_PAUSED;
    }
    // Also while paused: a pause cancels the valve opening and the pump start
    // that a start or resume may have left pending.
    creep_test_incomplete();
    ToggleSolenoidEnabled = false;
    if (PumpControlEnabled == kYes) {
        PumpStartTimer = ValveDelayTimer = PumpStopTimer = 0;
        FieldStorage run{};
        RunPumpOn = GetFieldValue(QVRF_PumpPauseRun, &run, false) == fieldrc::Ok ? run._List : kNo;
    }
    return rc;
}

uint8_t IOEndDelivery()
{
    if (!QVP02IOInstalled)
        return kNoBoardLink;
    std::lock_guard lock(DBmutex);
    uint32_t& state = IOBoardDataRW.registerState;
    if ((state & REG_DELIVERY_ACTIVE) == 0)
        return fieldrc::Ok;
    const uint8_t rc = SetFlowValves(0);
    // When the supervision pass carries out this request it calls IOEndDelivery again, which sets
    // the bit once more; the pass clears it only afterwards, together with setting
    // REG_DELIVERY_ENDING.
    if (rc == fieldrc::Ok)
        state = (state & ~(REG_LOW_FLOW | REG_PAUSED)) | REG_END_REQUEST;
    creep_test_incomplete();
    if (IOBoardDataRW.smartPumpState == SMART_PUMP_ACTIVE) {
        IOBoardDataRW.smartPumpState = SMART_PUMP_IDLE;
    } else if (IOBoardDataRW.smartPumpState == SMART_PUMP_SHUTDOWN) {
        message_log_add_warning_printf(__FILE__, __LINE__, __func__, "Smart Pump shut down.");
        smart_log_add_printf("Smart Pump shut down.");
    }
    if (PumpControlEnabled == kYes) {
        FieldStorage delay{};
        // A delay of 5 gives a timer of 11; 127 gives 255, the largest value a uint8_t holds. If
        // the read fails, the timer keeps its earlier value.
        if (GetFieldValue(QVRF_PumpStopDelay, &delay, false) == fieldrc::Ok)
            PumpStopTimer = static_cast<uint8_t>(delay._Byte * 2 + 1);
        PumpStartTimer = ValveDelayTimer = 0;
    }
    return rc;
}

uint8_t IOCloseSolenoids()
{
    if (!QVP02IOInstalled)
        return kNoBoardLink;
    std::lock_guard lock(DBmutex);
    // There is no test for an active delivery here, so the valves can be closed in any state.
    return SetFlowValves(0);
}

uint8_t IOHighFlowDelivery()
{
    if (!QVP02IOInstalled)
        return kNoBoardLink;
    std::lock_guard lock(DBmutex);
    uint32_t& state = IOBoardDataRW.registerState;
    // The nested call locks DBmutex again, which works only because the mutex is recursive.
    if (state & REG_SLOW_DOWN)
        return IOLowFlowDelivery();
    if ((state & REG_DELIVERY_ACTIVE) == 0 || (state & (REG_LOW_FLOW | REG_PAUSED)) == 0)
        return fieldrc::Ok;
    uint8_t rc = fieldrc::Ok;
    if (ValveGateOpen()) {
        // With solenoid1 = 1 and solenoid2 = 2, valve logic type 1 gives 3 (both outputs on) and
        // any other type gives 1, which switches solenoid2 off when leaving low flow.
        const uint32_t setting =
            IOBoardDataWM.solenoid1 | (IOBoardDataWM.valveLogicType == 1 ? IOBoardDataWM.solenoid2 : 0);
        rc = SetFlowValves(setting);
    }
    if (rc == fieldrc::Ok)
        state &= ~(REG_LOW_FLOW | REG_PAUSED);
    return rc;
}

uint8_t IOLowFlowDelivery()
{
    if (!QVP02IOInstalled)
        return kNoBoardLink;
    std::lock_guard lock(DBmutex);
    uint32_t& state = IOBoardDataRW.registerState;
    // Pausing clears REG_LOW_FLOW, so a paused delivery gets past this test and can resume in low
    // flow.
    if ((state & REG_DELIVERY_ACTIVE) == 0 || (state & REG_LOW_FLOW) != 0)
        return fieldrc::Ok;
    uint8_t rc = fieldrc::Ok;
    if (ValveGateOpen())
        rc = SetFlowValves(IOBoardDataWM.solenoid2);
    if (rc == fieldrc::Ok)
        state = (state & ~REG_PAUSED) | REG_LOW_FLOW;
    return rc;
}
