// The factory setup page (gui/screens/calibration/security_page.h): its rows
// as data, the two calibration rows, and the empty factory key written when
// the page goes.
//
// The factory level lasts while the register keeps the accepted key. The
// page writes an empty key (which the register never accepts) when it leaves
// the screen stack, however it leaves: F1 and F3, a delivery opening, Home
// on a screen above it. A screen opened over it (an editor, a calibration
// step, the error help) leaves it on the stack and the level as it is.
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/field_views.h"
#include "gui/global/lr_global.h"
#include "gui/screens/calibration/security_page.h"
#include "gui/texts/texts.h"

namespace Screens {

namespace {

using namespace Frame::Pages;

constexpr int32_t kProbeRow = 9;
constexpr int32_t kLoopRow = 10;
// The analog inputs the loop calibration's instruction may name: the I/O
// board's (0) and the sensor board's six.
constexpr int32_t kLastAnalogInput = 6;
constexpr int8_t kFactoryLevel = 4;

bool loop_calibration_possible()
{
    const Application::DeviceClass& d = Frame::device();
    return d.SondrixBoardsPresent || d.IsBoardRevJOrHigher;
}

bool row_shown(Page&, int32_t item) { return item != kLoopRow || loop_calibration_possible(); }

void open_probe_calibration()
{
    Application::LRGlobal& g = Frame::global();
    XPtr<Core::Group> step = Application::ScreenTable::New(Application::ScreenNo::SecurityScreen2);
    if (step)
        (void)g.LoadNewScreen(g.GetRootScreen(), step.get());
}

// The I/O board's 4 mA step: its instruction names the chosen input when the
// selection is one of the inputs, and its loop current follows the board's
// raw value.
void open_io_board_loop_calibration()
{
    Application::LRGlobal& g = Frame::global();
    Application::DeviceClass& d = Frame::device();
    XPtr<Core::Group> screen = Application::ScreenTable::New(Application::ScreenNo::SecurityScreen7);
    auto* step = EwCastObject<Application::AnalogStepScreen>(screen);
    if (!step)
        return;
    XString instruction = EwGetVariantOfString(QVRStringsFourMilliAmpPart1);
    const int32_t input = g.StringToInt32(d.EWF_ANASelection.FieldValue);
    if (input >= 0 && input <= kLastAnalogInput)
        instruction +=
            EwGetVariantOfString(QVRStringsFourMilliAmpInputSeparator) + d.EWF_ANASelection.ActiveListItems[input];
    instruction += EwGetVariantOfString(QVRStringsFourMilliAmpPart2);
    step->Instruction().OnSetString(instruction);
    step->LoopCurrentValue().OnSetQVRField(QVRF_RawAnalogPortValue);
    (void)g.LoadNewScreen(g.GetRootScreen(), screen.get());
}

// Ok on the two calibration rows is the page's own, whatever the level: they
// never open the field's editor. They act only at the factory level exactly
// (a delivery's bit 7 makes it another level) with the seal open.
bool on_ok(Page&, int32_t row)
{
    if (row != kProbeRow && row != kLoopRow)
        return false;
    Application::DeviceClass& d = Frame::device();
    if (d.SystemSecurity != kFactoryLevel || (uint32_t(d.DeliveryStatus) & REG_CALIBRATION_MODE) == 0)
        return true;
    if (row == kProbeRow) {
        open_probe_calibration();
    } else if (d.SondrixBoardsPresent) {
        // The list of inputs: the I/O board's or one of the sensor board's.
        Application::LRGlobal& g = Frame::global();
        (void)g.OpenEditDialog(g.GetRootScreen(), GUIF_ANASelection, -1, XString());
    } else if (d.IsBoardRevJOrHigher) {
        open_io_board_loop_calibration();
    }
    return true;
}

void hide_home_in_shutdown(Page& page)
{
    if (!Frame::device().dPShutdownInEffect)
        return;
    page.LR.Buttons[0].OnSetVisible(false);
    page.LR.Lines[0].OnSetVisible(false);
}

Row labelled(Row r, LabelFrom from, const XStringConstant* text = nullptr)
{
    r.label = from;
    r.text = text;
    return r;
}

Definition factory_page()
{
    Definition d;
    d.number = Application::ScreenNo::SecurityScreen1;
    d.heading = &QVRStringsFactorySetupHeading;
    d.rows = {
        labelled(LRRow(QVRF_UserSetKey), LabelFrom::FieldLabel),
        BlankRow(),
        labelled(NLRRow(QVRF_BoardName), LabelFrom::Fixed, &QVRStringsIOBoardName),
        BlankRow(),
        labelled(LRRow(QVRF_SmartPumpShutdownValue), LabelFrom::FieldLabel),
        BlankRow(),
        LRRow(QVRF_Temperature, ValueFrom::FieldValue, QVRF_TemperatureUOM),
        LRRow(QVRF_R100_0),
        BlankRow(),
        ActionRow(QVRStringsCalibTempProbe, GUIF_PsuedoFactoryWMFields),
        ActionRow(QVRStringsCalibrate420mALoop, GUIF_PsuedoFactoryWMFields),
        BlankRow(),
        BlankRow(),
        BlankRow(),
        BlankRow(),
        BlankRow(),
    };
    d.closeLabel = &QVRStringsCloseButton;
    d.onOk = on_ok;
    d.rowShown = row_shown;
    d.onSecurity = hide_home_in_shutdown;
    d.onFocus = hide_home_in_shutdown;
    // A delivery that opens is noticed from the focus on, not at it.
    d.runOnFocus = kAllObservers & ~kDeliveryOpen;
    return d;
}

}  // namespace

const Frame::Pages::Definition& FactoryDefinition()
{
    static const Definition d = factory_page();
    return d;
}

SecurityScreen1::SecurityScreen1()
    : Page(FactoryDefinition())
{
    GSKeyHandler.OnRelease = EwNewSlot(this, &SecurityScreen1::onPageKeyRelease);
}

SecurityScreen1::~SecurityScreen1() = default;

void SecurityScreen1::UpdateViewState(int32_t state)
{
    Page::UpdateViewState(state);
    const bool modal = (state & CoreViewStateModal) != 0;
    const bool leaving = modal_ && !modal;
    modal_ = modal;
    // The result is not looked at: an empty key is never accepted, and the
    // write ends the factory level either way.
    if (leaving)
        (void)Frame::global().SetQVRFieldValue(Frame::device().QVRF_FactoryKey_AE_EW.FieldNum, XString());
}

void SecurityScreen1::onPageKeyRelease(XObject* sender)
{
    // F3 leaves the analog-input selection as the page found it at its
    // start, so that the next loop calibration names the I/O board's input.
    if (GSKeyHandler.Code == CoreKeyCodeF3 && Frame::SoftKeys::Usable(&LR.Buttons[2]))
        Frame::device().EWF_ANASelection.OnSetFieldValue(EwGetVariantOfString(QVRStringsANASelectionReset));
    Frame::Screen::onKeyRelease(sender);
}

}  // namespace Screens
