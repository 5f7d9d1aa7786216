// The calibration steps of the factory page: the temperature probe's two
// steps (98, 99) and the 4-20 mA loop's steps of the I/O board (103) and of
// a sensor board (104). (Being built: the pages stand in until then.)
#pragma once

#include <memory>

#include "gui/global/field_views.h"
#include "gui/kit/kit.h"
#include "gui/widgets/field_widgets.h"

namespace Screens {

class SecurityScreen2 : public Core::Group {
public:
    SecurityScreen2();
    ~SecurityScreen2() override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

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

}  // namespace Screens
