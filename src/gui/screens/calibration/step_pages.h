// The calibration steps of the factory page: the temperature probe's two
// steps (98 at 100.0 ohms, 99 at 128.6 ohms) and the 4-20 mA loop's steps of
// the I/O board's analog input (103) and of a sensor board's (104).
//
// One step page serves them all, with the board and the step as parameters
// (the table of boards in step_pages.cpp). A step page is no list page: no
// status bar, heading, list or paging; it shows the board's name, an
// instruction, the board's live value under its label, and two soft keys,
// F2 error help (while there are errors) and F5 abort (which closes the page
// and sends nothing). Ok performs the step: the register writes the step's
// field, which sends the board its calibration point, and a notice reports
// the result. On success the page closes first; a failure keeps it open
// below the notice, to be tried again or left with F5.
//
// The probe's step is the screen class's. A loop page is in its 4 mA step
// unless its opener makes it the 20 mA step (OnSetTwentyMilliAmpStep: the
// OK key of the 4 mA step's success notice does).
// The instruction text the openers write is only shown, never read: a
// wording or an input's name can never turn one step into the other.
//
// Each page closes itself when the register leaves calibration mode (bit 31
// of DeliveryStatus clear), also a page opened outside it (its security
// observer runs once at its focus), and a delivery that opens closes every
// screen above the ready screen.
//
// GUI thread only.
#pragma once

#include <array>
#include <cstdint>

#include "gui/global/field_views.h"
#include "gui/kit/kit.h"
#include "gui/screens/frame/screen_frame.h"
#include "gui/widgets/field_widgets.h"

namespace Screens {

class StepPage;

// The board and input a step page calibrates.
enum class StepBoard : uint8_t {
    Probe,            // the I/O board's temperature-probe input
    IOBoardLoop,      // the I/O board's 4-20 mA input
    SensorBoardLoop,  // one of a sensor board's 4-20 mA inputs
};

// The two points of a board: the probe at 100.0 and 128.6 ohms, a loop at
// 4 and 20 mA.
enum class StepPoint : uint8_t { First, Second };

}  // namespace Screens

namespace NLRScreens {

// The views that are not legally relevant: the page's ground below the
// title band, the board's label and name, the instruction.
class NLRStepPage : public Frame::Part {
public:
    explicit NLRStepPage(Screens::StepPage& page);
    ~NLRStepPage() override;

    Views::Rectangle Background;
    Views::Line Line;
    Widgets::QVRTextField BoardLabel;
    Widgets::QVRTextField BoardName;
    Widgets::QVRTextField Instruction;
};

}  // namespace NLRScreens

namespace LRScreens {

// The legally relevant views: the board's value under its label, and the
// soft-key bar with F2 and F5. Every key ends here: Ok performs the step.
class LRStepPage : public Frame::Part {
public:
    explicit LRStepPage(Screens::StepPage& page);
    ~LRStepPage() override;

    bool onKeyPress(int32_t code) override;
    bool onKeyRelease(int32_t code) override;

    Widgets::QVRTextField ReadingLabel;
    Widgets::QVRTextField Reading;
    Views::Rectangle KeyBar;
    std::array<Views::Rectangle, 5> KeyBackgrounds;
    std::array<Widgets::QVRTextField, 5> Buttons;
    std::array<Views::Line, 5> Lines;

    Frame::SoftKeys Keys;

private:
    Screens::StepPage& page_;
};

}  // namespace LRScreens

namespace Screens {

class StepPage : public Frame::Screen {
    // First: the parts read them as they are made.
    StepBoard board_;
    StepPoint point_;

public:
    StepPage(StepBoard board, StepPoint point);
    ~StepPage() override;

    StepBoard Board() const { return board_; }
    StepPoint Point() const { return point_; }
    // The step: its field, value and notices. Set before the page is shown.
    void OnSetStep(StepPoint point);

    // Ok: the register writes the step's field; the notice of the result
    // follows, the page closed first on success.
    void PerformStep();
    // F5: the page closes, nothing sent.
    void Abort();

    // The observers.
    void OnDeliveryStatusUpdate(XObject* sender);
    void OnDeliveryUpdate(XObject* sender);
    void OnSecurityLevelUpdate(XObject* sender);

    // After a language change: the page's own texts again (the texts an
    // opener composed stay).
    void __ReInit() override;

    NLRScreens::NLRStepPage NLR{*this};
    LRScreens::LRStepPage LR{*this};

protected:
    void OnFocusGained() override;
    void OnFocusLost() override;

private:
    void applyTexts();
};

// The probe's step at 100.0 ohms, opened from the factory page.
class SecurityScreen2 : public StepPage {
public:
    SecurityScreen2();
    ~SecurityScreen2() override;
};

// The probe's step at 128.6 ohms, opened by the first step's success notice.
class SecurityScreen3 : public StepPage {
public:
    SecurityScreen3();
    ~SecurityScreen3() override;
};

// A step of the I/O board's 4-20 mA input.
class SecurityScreen7 : public StepPage, public Application::AnalogStepScreen {
public:
    SecurityScreen7();
    ~SecurityScreen7() override;
    Widgets::QVRTextField& Instruction() override { return ANAInstruction; }
    Widgets::QVRTextField& LoopCurrentValue() override { return LoopCurrent; }
    Widgets::QVRTextField* InputLoopCurrentLabel() override { return nullptr; }
    void OnSetTwentyMilliAmpStep() override { OnSetStep(StepPoint::Second); }
    // The openers' names of the page's views: the instruction and the loop
    // current, which they bind to the input's raw value.
    Widgets::QVRTextField& ANAInstruction = NLR.Instruction;
    Widgets::QVRTextField& LoopCurrent = LR.Reading;
};

// A step of a sensor board's 4-20 mA input: the label of the loop current
// names the input.
class SecurityScreen8 : public StepPage, public Application::AnalogStepScreen {
public:
    SecurityScreen8();
    ~SecurityScreen8() override;
    Widgets::QVRTextField& Instruction() override { return ANAInstruction; }
    Widgets::QVRTextField& LoopCurrentValue() override { return LoopCurrent; }
    Widgets::QVRTextField* InputLoopCurrentLabel() override { return &ANALoopCurrent; }
    void OnSetTwentyMilliAmpStep() override { OnSetStep(StepPoint::Second); }
    Widgets::QVRTextField& ANAInstruction = NLR.Instruction;
    Widgets::QVRTextField& LoopCurrent = LR.Reading;
    Widgets::QVRTextField& ANALoopCurrent = LR.ReadingLabel;
};

}  // namespace Screens
