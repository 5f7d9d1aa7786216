// The smart pump: its air watch, which pauses a delivery when the air sensor
// reports air (not in the first 10 s of a delivery), and its creep test, which
// measures whether the pump still creeps liquid after the air reached the
// sensor. The states are drawn in presets_and_timers.h.
#include "delivery/control/presets_and_timers.h"

#include "fields/access/field_access.h"
#include "fields/access/field_utilities.h"
#include "fields/access/pseudo_fields.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/message_log.h"
#include "foundation/os/ticks.h"

// Two state machines, meant to be called repeatedly with the current tick, share
// IOBoardDataRW.smartPumpState and this stamp. CheckSmartPump moves the state between active,
// shutdown and resume; PerformCreepTest takes it from start through init and run to one of three
// results. Neither stops the pump itself: they set request bits in registerState. The stamp holds
// the last pass without a delivery, or the last pass of the creep test's init state.
unsigned SmartPumpTick = 0;

namespace {

// The air sensor's sample at or below which it reports air.
constexpr uint16_t kAirSample = 199;
constexpr uint16_t kDefaultShutdownSample = 200;
constexpr unsigned kShutdownGraceTicks = 1000;  // 10 s
constexpr unsigned kCreepTestTicks = 3000;      // 30 s
constexpr double kCreepTestFlow = 20.0;
constexpr int16_t kCreepSeconds = 4;

void creep_log(const char* text)
{
    message_log_add_error_printf(__FILE__, __LINE__, __func__, "%s", text);
    smart_log_add_printf("%s", text);
}

// The three end states have no case in PerformCreepTest, so the request is made once per test.
void creep_end(uint8_t state, const char* text)
{
    IOBoardDataRW.smartPumpState = state;
    IOBoardDataRW.registerState |= REG_END_REQUEST;
    creep_log(text);
}

}  // namespace

void CheckSmartPump(unsigned tick)
{
    const uint32_t state = IOBoardDataRW.registerState;
    if (state & REG_CALIBRATION_MODE)
        return;
    if ((state & REG_DELIVERY_ACTIVE) == 0) {
        // Restamped on every idle pass, so the grace time counts from the start of the delivery.
        SmartPumpTick = tick;
        return;
    }
    FieldStorage value{};
    // The field holds a quarter of the sample limit: 50 gives 200, the same as the default.
    const uint16_t shutdown = GetFieldValue(QVRF_SmartPumpShutdownValue, &value, false) == fieldrc::Ok
        ? static_cast<uint16_t>(value._sInteger * 4)
        : kDefaultShutdownSample;
    if (AvgAirSample < shutdown) {
        if (IOBoardDataRW.smartPumpState == SMART_PUMP_ACTIVE && tick - SmartPumpTick > kShutdownGraceTicks) {
            IOBoardDataRW.smartPumpState = SMART_PUMP_SHUTDOWN;
            IOBoardDataRW.registerState |= REG_PAUSE_REQUEST;
            // The state was read before the request, so a delivery already paused gets no second
            // warning.
            if ((state & REG_PAUSED) == 0)
                message_log_add_warning_printf(__FILE__, __LINE__, __func__, "Smart Pump air detected.");
        }
    } else if (IOBoardDataRW.smartPumpState == SMART_PUMP_SHUTDOWN && (state & REG_PAUSED)) {
        IOBoardDataRW.smartPumpState = SMART_PUMP_RESUME;
    }
}

void PerformCreepTest(int32_t flow, unsigned tick)
{
    switch (IOBoardDataRW.smartPumpState) {
    case SMART_PUMP_START: {
        FieldStorage decimals{};
        if (GetFieldValue(QVRF_DecimalDigits, &decimals, false) != fieldrc::Ok)
            return;
        // With a divisor of 10, a raw flow of 201 gives 20.1 and starts the test; 200 does not.
        if (static_cast<double>(flow) / GetVolumeDivisor(decimals._Byte) > kCreepTestFlow) {
            IOBoardDataRW.smartPumpState = SMART_PUMP_INIT;
            creep_log("Smart Pump Creep test running.");
        }
        break;
    }
    case SMART_PUMP_INIT:
        if (AvgAirSample <= kAirSample) {
            IOBoardDataRW.smartPumpState = SMART_PUMP_RUN;
            IOBoardDataRW.timeWithNoFlow = 0;
            IOBoardDataRW.startNoFlowTimer = 1;
            (void)UpdateIOBoardDataRW();
        }
        // Also runs on the pass that enters the run state, so the 30 s count from there.
        SmartPumpTick = tick;
        break;
    case SMART_PUMP_RUN:
        // Tested before the timeout, so a flow that has stopped long enough wins even after 30 s.
        if (IOBoardDataRW.timeWithNoFlow > kCreepSeconds) {
            if (AvgAirSample <= kAirSample)
                creep_end(SMART_PUMP_PERFORMED, "Smart Pump Creep test performed.");
            else
                creep_end(SMART_PUMP_INCOMPLETE, "Smart Pump Creep test incomplete.");
        } else if (tick - SmartPumpTick > kCreepTestTicks) {
            creep_end(SMART_PUMP_FAILED, "Smart Pump Creep test failed.");
        }
        break;
    default: break;
    }
}
