// The low-power monitor. Its pass runs every 50 ms on the main thread, so it
// reads one field, one state word and three stopwatches, and switches
// nothing unless the state changes.
#include "foundation/drivers/low_power_monitor.h"

#include "foundation/drivers/frame_buffer_backlight.h"
#include "foundation/drivers/keypad_driver.h"

namespace {

// Bits of the register-state word (delivery processing owns the word).
constexpr uint32_t REG_NEW_DELIVERY = 0x00000001;
constexpr uint32_t REG_DELIVERY_ACTIVE = 0x00000002;
constexpr uint32_t REG_CALIBRATION_MODE = 0x80000000;

// EnableLowPowerMode is a Yes/No option.
constexpr uint8_t kYes = 0;
constexpr uint8_t kNo = 1;

// The idle thresholds, in minutes.
constexpr double kKeyIdleMinutes = 5.0;
constexpr double kHostIdleMinutes = 10.0;
constexpr double kBusyIdleMinutes = 10.0;

constexpr unsigned kFullBrightness = 100;

// Handed down once at start-up, before the main loop runs.
SleepMonitorCalls calls{};

}  // namespace

SleepStateMonitor SleepMonitor;

void SetSleepMonitorCalls(const SleepMonitorCalls& handedDown) { calls = handedDown; }

SleepStateMonitor::SleepStateMonitor()
    : enabled(false)
    , currentState(STATE_UNKNOWN)
    , restoreBrightness(kFullBrightness)
{ }

void SleepStateMonitor::check()
{
    uint8_t value[72] = {};
    if (calls.GetFieldValue && calls.GetFieldValue(calls.enableLowPowerModeField, value, true) == 0) {
        if (value[0] == kYes && !enabled)
            enable();
        else if (value[0] == kNo && enabled)
            disable();
    }
    if (enabled)
        performCheck();
}

void SleepStateMonitor::enable() { enabled = true; }

void SleepStateMonitor::disable()
{
    enabled = false;
    // A register switched off while dark would stay dark, with its keys
    // left unread by the GUI, until the feature came back.
    if (currentState == STATE_LOW_POWER) {
        restoreLights();
        currentState = STATE_HIGH_POWER;
    }
}

void SleepStateMonitor::performCheck()
{
    updateWmDelState(calls.RegisterState ? calls.RegisterState() : 0);
    const double hostMinutes = calls.MinSinceLastRequest ? calls.MinSinceLastRequest() : 0.0;
    const double keyMinutes = keypad_min_since_press();
    const double busyMinutes = stopWatch.elapsedMinutes();

    const bool idle =
        keyMinutes >= kKeyIdleMinutes && hostMinutes >= kHostIdleMinutes && busyMinutes >= kBusyIdleMinutes;
    const PowerState state = idle ? STATE_LOW_POWER : STATE_HIGH_POWER;
    if (state == currentState)
        return;
    // The first decision darkens too: a register taken for asleep while lit
    // would leave its keys unread and swallow the next one.
    if (state == STATE_LOW_POWER)
        enterLowPowerMode();
    else if (currentState == STATE_LOW_POWER)
        exitLowPowerMode();
    currentState = state;
}

void SleepStateMonitor::updateWmDelState(uint32_t registerState)
{
    if (weightsAndMeasuresSealBroken(registerState) || deliveryActive(registerState))
        stopWatch.reset();
}

bool SleepStateMonitor::weightsAndMeasuresSealBroken(uint32_t registerState)
{
    return (registerState & REG_CALIBRATION_MODE) != 0;
}

bool SleepStateMonitor::deliveryActive(uint32_t registerState)
{
    return (registerState & (REG_DELIVERY_ACTIVE | REG_NEW_DELIVERY)) != 0;
}

void SleepStateMonitor::enterLowPowerMode()
{
    restoreBrightness = lcd_get_backlight_brightness();
    keypad_backlight_disable();
    lcd_backlight_brightness(0);
}

void SleepStateMonitor::exitLowPowerMode()
{
    // The key that woke the register is not for the screen.
    (void)keypad_get_keypress();
    restoreLights();
}

void SleepStateMonitor::restoreLights()
{
    keypad_backlight_enable();
    lcd_backlight_brightness(restoreBrightness);
}

void sm_process() { SleepMonitor.check(); }

bool sm_in_low_power_mode() { return SleepMonitor.getPowerState() == STATE_LOW_POWER; }
