// What the dialogs tell the screens they open through the screen table
// (gui/bridge/screen_table.h). The screens sit above the dialogs; a screen's
// class implements the interface that fits it.
#pragma once

#include "gui/widgets/field_widgets.h"

namespace Application {

// The security page, opened from the dP shutdown screen that stays beneath it.
class ShutdownOpenedScreen {
public:
    virtual void OnSetFromShutdownScreen(bool value) = 0;

protected:
    ~ShutdownOpenedScreen() = default;
};

// A 20 mA step of the analog calibration: its instruction, the loop current
// bound to the raw value of the input and, on the sensor board's step, the
// label of the input's loop current (null on the I/O board's step).
class AnalogStepScreen {
public:
    virtual Widgets::QVRTextField& Instruction() = 0;
    virtual Widgets::QVRTextField& LoopCurrentValue() = 0;
    virtual Widgets::QVRTextField* InputLoopCurrentLabel() = 0;

protected:
    ~AnalogStepScreen() = default;
};

}  // namespace Application
