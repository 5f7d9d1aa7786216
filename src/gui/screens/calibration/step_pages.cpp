// The calibration step pages (gui/screens/calibration/step_pages.h): the
// table of boards with their two points, the page's views and keys, its
// observers, the step itself, and the four screen classes in the screen
// table.
#include "gui/screens/calibration/step_pages.h"

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/all_errors_screen.h"
#include "gui/dialogs/dialogs.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/parts/screen_parts.h"
#include "gui/screens/calibration/security_screens.h"
#include "gui/screens/frame/setup_page.h"
#include "gui/screens/frame/status_observers.h"
#include "gui/texts/texts.h"

namespace Screens {

namespace {

namespace Parts = Application::ScreenParts;

// The page's ground below the title band, which it leaves to the screen
// beneath.
constexpr XColor kGround = XColor::Rgb(0xCDC8B1);

// One point of a board: the field Ok writes and the text it writes (null:
// the value the page shows, which the probe's setters take only as a number
// and then replace by their reference), the notices of success and failure,
// the field the page shows (-1: the opener binds it) in its colour, and the
// instruction (null: the loop's default, which the openers replace).
struct PointDefinition {
    int32_t field;
    const char16_t* value;
    uint8_t success;
    uint8_t failure;
    int32_t reading;
    const XStyleVariant<XColor>* readingColour;
    const XStringConstant* instruction;
};

// A board: the label of its name and the name's field (shown as the page
// finds it, or bound and kept current), the label of the value shown (a
// prefix, the text, and the frame's label suffix), and its two points.
struct BoardDefinition {
    const XStringConstant* boardLabel;
    int32_t boardName;
    bool boardNameBound;
    const XStringConstant* readingPrefix;
    const XStringConstant* readingLabel;
    bool readingSuffix;
    std::array<PointDefinition, 2> points;
};

using QVRResources::ColorBlack;
using QVRResources::ColorDataTextDay;

// By StepBoard.
const std::array<BoardDefinition, 3> kBoards = {{
    {&QVRStringsIOBoardName,
     QVRF_BoardName,
     false,
     nullptr,
     &QVRStringsTempProbeResColon,
     false,
     {{{QVRF_R100_0, nullptr, 3, 5, QVRF_R100_0, &ColorBlack, &QVRStringsHundredOhm},
       {QVRF_R128_6, nullptr, 4, 6, QVRF_R128_6, &ColorDataTextDay, &QVRStringsHundredTwentyOhm}}}},
    {&QVRStringsIOBoardName,
     QVRF_BoardName,
     true,
     &QVRStringsIOBoardLoopCurrentPrefix,
     &QVRStringsLoopCurrent,
     true,
     {{{QVRF_CalibrateAnalogPort, u"4", 28, 32, -1, &ColorBlack, nullptr},
       {QVRF_CalibrateAnalogPort, u"20", 30, 34, -1, &ColorBlack, nullptr}}}},
    {&QVRStringsSondrixBoardName,
     QVRF_SDXBoardName,
     true,
     nullptr,
     &QVRStringsLoopCurrent,
     true,
     {{{QVRF_SDXCalibrateAnalogPort, u"4", 29, 33, -1, &ColorBlack, nullptr},
       {QVRF_SDXCalibrateAnalogPort, u"20", 31, 35, -1, &ColorBlack, nullptr}}}},
}};

const BoardDefinition& board_of(StepBoard board) { return kBoards[size_t(board)]; }

const PointDefinition& point_of(StepBoard board, StepPoint point) { return board_of(board).points[size_t(point)]; }

XString text_of(const XStringConstant& constant) { return EwGetVariantOfString(constant); }

XString reading_label(const BoardDefinition& b)
{
    XString label;
    if (b.readingPrefix)
        label = text_of(*b.readingPrefix);
    label = label + text_of(*b.readingLabel);
    if (b.readingSuffix)
        label = label + text_of(Frame::Pages::LabelSuffix);
    return label;
}

XString instruction_of(const PointDefinition& p)
{
    if (p.instruction)
        return text_of(*p.instruction);
    // The loop's default names no input.
    return text_of(QVRStringsFourMilliAmpPart1) + text_of(QVRStringsFourMilliAmpPart2);
}

}  // namespace

}  // namespace Screens

namespace NLRScreens {

NLRStepPage::NLRStepPage(Screens::StepPage& page)
{
    SetName("NLR");
    const Screens::BoardDefinition& board = Screens::board_of(page.Board());
    const XColor black = EwGetVariantOf(QVRResources::ColorBlack);
    Resources::Font& font = QVRResources::FontM();
    Screens::Parts::Builder b(*this);
    b.Rect(Background, "Background", {0, 54, 800, 440}, Screens::kGround);
    b.TitleRule(Line, "Line");
    b.Label(BoardLabel, "BoardLabel", {10, 60, 330, 100}, font, black, Screens::Parts::kLeft);
    b.Label(BoardName, "BoardName", {540, 60, 799, 100}, font, black, Screens::Parts::kRight);
    b.Label(Instruction, "Instruction", {10, 150, 790, 240}, font, black, Screens::Parts::kTopLeft);
    Instruction.OnSetWrapText(true);
    // The probe's steps show the name the board had when the page was made;
    // the loop's follow the field.
    if (board.boardNameBound) {
        BoardName.OnSetQVRField(board.boardName);
    } else if (QVRFields::QVRField* name = Frame::global().GetQVRField(board.boardName)) {
        BoardName.OnSetString(name->FieldValue);
    }
}

NLRStepPage::~NLRStepPage() = default;

}  // namespace NLRScreens

namespace LRScreens {

LRStepPage::LRStepPage(Screens::StepPage& page)
    : page_(page)
{
    SetName("LR");
    const Screens::PointDefinition& point = Screens::point_of(page.Board(), page.Point());
    Resources::Font& font = QVRResources::FontM();
    Screens::Parts::Builder b(*this);
    b.Label(ReadingLabel, "ReadingLabel", {10, 96, 340, 136}, font, EwGetVariantOf(QVRResources::ColorBlack),
            Screens::Parts::kLeft);
    b.Label(Reading, "Reading", {540, 95, 799, 135}, font, EwGetVariantOf(*point.readingColour),
            Screens::Parts::kRight);
    if (point.reading >= 0)
        Reading.OnSetQVRField(point.reading);
    Frame::AddSoftKeyBar(b, {KeyBar, KeyBackgrounds, Buttons, Lines}, Keys,
                         {nullptr, &QVRStringsErrorHelp, nullptr, nullptr, &QVRStringsAbortCalibrationButton});
    KeyBar.OnSetBounds(Screens::Parts::kLowKeyBarBounds);
}

LRStepPage::~LRStepPage() = default;

bool LRStepPage::onKeyPress(int32_t code)
{
    if (Core::View* caption = Keys.CaptionOf(code))
        (void)Keys.Press(caption);
    return true;
}

bool LRStepPage::onKeyRelease(int32_t code)
{
    if (Core::View* caption = Keys.CaptionOf(code)) {
        // A hidden key does nothing.
        if (!Keys.Release(caption))
            return true;
        Application::LRGlobal& g = Frame::global();
        if (code == CoreKeyCodeF2) {
            XPtr<Application::AllErrorsScreen> errors = EwNewObject<Application::AllErrorsScreen>();
            (void)g.LoadNewScreen(g.GetRootScreen(), errors.get());
        } else if (code == CoreKeyCodeF5) {
            page_.Abort();
        }
        return true;
    }
    if (code == CoreKeyCodeOk)
        page_.PerformStep();
    return true;
}

}  // namespace LRScreens

namespace Screens {

StepPage::StepPage(StepBoard board, StepPoint point)
    : Frame::Screen(Frame::KeyRouting::LROnly)
    , board_(board)
    , point_(point)
{
    Compose(NLR, LR);
    // In the order their slots run at a focus gain.
    Observers.Watch(Frame::DeliveryStatusTextRef(), EwNewSlot(this, &StepPage::OnDeliveryStatusUpdate), true);
    Observers.Watch(Parts::DeliveryStatusRef(), EwNewSlot(this, &StepPage::OnDeliveryUpdate), true);
    Observers.Watch(Parts::DeliveryStatusRef(), EwNewSlot(this, &StepPage::OnSecurityLevelUpdate), true);
    // The texts an opener may replace start as the page's own.
    NLR.Instruction.OnSetString(instruction_of(point_of(board_, point_)));
    LR.ReadingLabel.OnSetString(reading_label(board_of(board_)));
    applyTexts();
}

StepPage::~StepPage() = default;

void StepPage::OnSetStep(StepPoint point)
{
    if (point == point_)
        return;
    point_ = point;
    const PointDefinition& p = point_of(board_, point_);
    if (p.reading >= 0)
        LR.Reading.OnSetQVRField(p.reading);
    LR.Reading.OnSetColor(EwGetVariantOf(*p.readingColour));
    // A loop's instruction is its opener's.
    if (p.instruction)
        NLR.Instruction.OnSetConstant(*p.instruction);
}

void StepPage::PerformStep()
{
    const PointDefinition& p = point_of(board_, point_);
    Application::LRGlobal& g = Frame::global();
    XString value;
    if (p.value) {
        value = p.value;
    } else if (QVRFields::QVRField* shown = g.GetQVRField(p.field)) {
        value = shown->FieldValue;
    }
    const uint8_t rc = g.SetQVRFieldValue(p.field, value);
    // The page may go from the stack here; it lives to the end of the key's
    // handling.
    XPtr<StepPage> keep(this);
    if (rc == 0) {
        g.CloseModalScreen(this);
        g.OpenConfirmation(p.success);
    } else {
        g.OpenConfirmation(p.failure);
    }
}

void StepPage::Abort() { Frame::global().CloseModalScreen(this); }

void StepPage::OnFocusGained()
{
    Application::LRGlobal& g = Frame::global();
    (void)g.DeActivateScreen();
    // Only the value shown is live; reading it once now brings it up to date.
    (void)g.ActivateScreenComponent(&LR.Reading);
    Frame::device().OnSetScreenUpdateNeeded(true);
    Observers.Attach();
}

void StepPage::OnFocusLost()
{
    (void)Frame::global().DeActivateScreen();
    Observers.Detach();
}

void StepPage::OnDeliveryStatusUpdate(XObject*)
{
    const Application::DeviceClass& d = Frame::device();
    const bool errors = d.NumActiveErrors > 0 || d.FieldErrorStatus;
    LR.Buttons[1].OnSetVisible(errors);
    LR.Lines[1].OnSetVisible(errors);
}

void StepPage::OnDeliveryUpdate(XObject*) { Frame::LeaveForDelivery(*this, false); }

void StepPage::OnSecurityLevelUpdate(XObject*)
{
    // A step belongs to calibration mode: with the seal closed the page
    // goes.
    if ((uint32_t(Frame::device().DeliveryStatus) & REG_CALIBRATION_MODE) == 0)
        Frame::global().CloseModalScreen(this);
}

void StepPage::__ReInit()
{
    Frame::Screen::__ReInit();
    applyTexts();
}

void StepPage::applyTexts()
{
    const BoardDefinition& board = board_of(board_);
    const PointDefinition& point = point_of(board_, point_);
    NLR.BoardLabel.OnSetString(text_of(*board.boardLabel) + text_of(QVRStringsStepBoardNameSeparator));
    // The probe's instruction and label are the page's own; a loop's
    // instruction and the sensor board's label carry the input's name,
    // which only their opener knows.
    if (point.instruction)
        NLR.Instruction.OnSetConstant(*point.instruction);
    if (board_ != StepBoard::SensorBoardLoop)
        LR.ReadingLabel.OnSetString(reading_label(board));
    LR.Buttons[1].OnSetConstant(QVRStringsErrorHelp);
    LR.Buttons[4].OnSetConstant(QVRStringsAbortCalibrationButton);
}

SecurityScreen2::SecurityScreen2()
    : StepPage(StepBoard::Probe, StepPoint::First)
{ }

SecurityScreen2::~SecurityScreen2() = default;

SecurityScreen3::SecurityScreen3()
    : StepPage(StepBoard::Probe, StepPoint::Second)
{ }

SecurityScreen3::~SecurityScreen3() = default;

SecurityScreen7::SecurityScreen7()
    : StepPage(StepBoard::IOBoardLoop, StepPoint::First)
{ }

SecurityScreen7::~SecurityScreen7() = default;

SecurityScreen8::SecurityScreen8()
    : StepPage(StepBoard::SensorBoardLoop, StepPoint::First)
{ }

SecurityScreen8::~SecurityScreen8() = default;

void RegisterStepPages()
{
    using Application::ScreenTable::Register;
    namespace No = Application::ScreenNo;
    (void)Register<SecurityScreen2>(No::SecurityScreen2);
    (void)Register<SecurityScreen3>(No::SecurityScreen3);
    (void)Register<SecurityScreen7>(No::SecurityScreen7);
    (void)Register<SecurityScreen8>(No::SecurityScreen8);
}

}  // namespace Screens
