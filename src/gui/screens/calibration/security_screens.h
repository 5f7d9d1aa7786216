// The security pages: page 0 (which the board update after a software
// upgrade leaves the operator on, under page 4, the software-update page, and
// which the dP shutdown screen opens) and the calibration steps 3, 7 and 8
// that the message box opens.
#pragma once

#include <memory>

#include "gui/global/dialogs/opened_screens.h"
#include "gui/kit/kit.h"
#include "gui/widgets/field_widgets.h"

namespace Screens {

class SecurityScreen0 : public Core::Group, public Application::ShutdownOpenedScreen {
public:
    SecurityScreen0();
    ~SecurityScreen0() override;
    void OnSetFromShutdownScreen(bool value) override { FromShutdownScreen = value; }

    // Opened from the dP shutdown screen, which stays beneath it.
    bool FromShutdownScreen = false;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

class SecurityScreen4 : public Core::Group {
public:
    SecurityScreen4();
    ~SecurityScreen4() override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// The calibration steps the message box leads to: the temperature probe's
// second step (page 3), and the 20 mA step of the 4-20 mA loop calibration
// of the I/O board (page 7) and of a sensor board (page 8). The opener of a
// 20 mA step sets its instruction, binds its loop current to the board's raw
// value field and, on page 8, names the input.
class SecurityScreen3 : public Core::Group {
public:
    SecurityScreen3();
    ~SecurityScreen3() override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

class SecurityScreen7 : public Core::Group, public Application::AnalogStepScreen {
public:
    SecurityScreen7();
    ~SecurityScreen7() override;
    Widgets::QVRTextField& Instruction() override { return ANAInstruction; }
    Widgets::QVRTextField& LoopCurrentValue() override { return LoopCurrent; }
    Widgets::QVRTextField* InputLoopCurrentLabel() override { return nullptr; }
    Widgets::QVRTextField ANAInstruction;
    Widgets::QVRTextField LoopCurrent;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

class SecurityScreen8 : public Core::Group, public Application::AnalogStepScreen {
public:
    SecurityScreen8();
    ~SecurityScreen8() override;
    Widgets::QVRTextField& Instruction() override { return ANAInstruction; }
    Widgets::QVRTextField& LoopCurrentValue() override { return LoopCurrent; }
    Widgets::QVRTextField* InputLoopCurrentLabel() override { return &ANALoopCurrent; }
    Widgets::QVRTextField ANAInstruction;
    Widgets::QVRTextField LoopCurrent;
    Widgets::QVRTextField ANALoopCurrent;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// Registers the security pages in the screen table; once at start-up.
void RegisterCalibrationScreens();

}  // namespace Screens
