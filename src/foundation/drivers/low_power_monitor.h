// The low-power monitor: darkens the display and the keypad while the
// register sits idle, and wakes them on the next key, which it swallows so
// that it does not act on the screen.
//
// The register is idle when no key was pressed for 5 minutes, no host
// request came for 10 minutes, and for 10 minutes neither a delivery was open
// nor the weights-and-measures seal broken. The feature is switched by field
// 438 EnableLowPowerMode (0 Yes, 1 No).
//
// States (currentState), checked on every main-loop pass while enabled:
//
//   STATE_UNKNOWN    --not idle--> STATE_HIGH_POWER   nothing switched
//   STATE_UNKNOWN    --idle------> STATE_LOW_POWER    enterLowPowerMode
//   STATE_HIGH_POWER --idle------> STATE_LOW_POWER    enterLowPowerMode
//   STATE_LOW_POWER  --not idle--> STATE_HIGH_POWER   exitLowPowerMode
//
// Switching the feature off while dark lights the display and the keypad
// again (the state becomes STATE_HIGH_POWER) without taking a key, as no key
// woke it. The monitor runs on the main thread only.
//
// The field layer, the register state and the host link sit above this
// layer: the start-up hands them down with SetSleepMonitorCalls. Until then
// the feature reads as switched off.
#pragma once

#include <cstdint>

#include "foundation/os/stopwatch.h"

enum PowerState { STATE_UNKNOWN = 0, STATE_LOW_POWER = 1, STATE_HIGH_POWER = 2 };

struct SleepMonitorCalls {
    // GetFieldValue of the field layer and the number of EnableLowPowerMode.
    uint8_t (*GetFieldValue)(uint16_t fieldNum, void* value, bool sdk);
    uint16_t enableLowPowerModeField;
    // The register-state word of the I/O-board record.
    uint32_t (*RegisterState)();
    // Minutes since the host link's last request.
    double (*MinSinceLastRequest)();
};

void SetSleepMonitorCalls(const SleepMonitorCalls& calls);

class SleepStateMonitor {
public:
    SleepStateMonitor();

    // One pass: follows the feature's setting, then checks while enabled.
    void check();
    void enable();
    void disable();
    PowerState getPowerState() const { return currentState; }

private:
    void performCheck();
    void updateWmDelState(uint32_t registerState);
    static bool weightsAndMeasuresSealBroken(uint32_t registerState);
    static bool deliveryActive(uint32_t registerState);
    void enterLowPowerMode();
    void exitLowPowerMode();
    void restoreLights();

    bool enabled;
    PowerState currentState;
    // The display backlight percentage to restore on wake-up.
    unsigned restoreBrightness;
    // Time since the register was last busy (delivery or calibration mode).
    QVStopWatch stopWatch;
};

extern SleepStateMonitor SleepMonitor;

// One check of the monitor; the main loop runs it after the register-state
// pass.
void sm_process();
// True while the register sleeps: the GUI then leaves the keypad alone.
bool sm_in_low_power_mode();
