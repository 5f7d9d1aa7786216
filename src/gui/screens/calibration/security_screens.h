// The security pages: page 0 and the factory page (security_page.h), page 4
// (the software-update page, over which the board update after a software
// upgrade leaves the operator on page 0), and the calibration steps 3, 7 and
// 8 that the message box opens.
#pragma once

#include <memory>

#include "gui/global/dialogs/opened_screens.h"
#include "gui/kit/kit.h"
#include "gui/screens/calibration/security_page.h"
#include "gui/widgets/field_widgets.h"

namespace Screens {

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

// Registers the security and calibration pages in the screen table and
// their definitions with the page engine; once at start-up.
void RegisterCalibrationScreens();

// Each module's share of it: the calibration pages (calibration_screens.h),
// the security and factory pages (security_page.h), and the step pages that
// still stand in.
void RegisterCalibrationPages();
void RegisterSecurityPages();
void RegisterCalibrationStandIns();

}  // namespace Screens
