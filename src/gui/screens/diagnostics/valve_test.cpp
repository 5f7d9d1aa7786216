// The valve test page (gui/screens/diagnostics/valve_test.h).
#include "gui/screens/diagnostics/valve_test.h"

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/dialogs.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/diagnostics/diag_screens.h"
#include "gui/texts/texts.h"

namespace Screens {

namespace {

using namespace Frame::Pages;
namespace Rows = ValveTestRows;

// The message that the test is in progress, whose only key closes it.
constexpr uint8_t kTestInProgress = 56;
constexpr size_t kF2 = 1;
constexpr size_t kF3 = 2;
constexpr size_t kF5 = 4;

// A row of the LR part under its field's own label.
Row field_row(int32_t field, int32_t unitField = -1)
{
    Row r = LRRow(field, ValueFrom::FieldValue, unitField);
    r.label = LabelFrom::FieldLabel;
    return r;
}

DiagScreen6* screen_of(Page& page) { return dynamic_cast<DiagScreen6*>(&page); }

void delivery_changed(Page& page)
{
    if (DiagScreen6* screen = screen_of(page))
        screen->DeliveryChanged();
}

void security_changed(Page& page)
{
    if (DiagScreen6* screen = screen_of(page))
        screen->SecurityChanged();
}

bool take_key(Page& page, int32_t code, bool press)
{
    DiagScreen6* screen = screen_of(page);
    return screen && screen->TakeKey(code, press);
}

// A refused delivery command: its code under the command's title.
void show_refusal(const XStringConstant& title, uint8_t rc)
{
    Application::LRGlobal& g = Frame::global();
    XPtr<Core::Group> screen = Application::ScreenTable::New(Application::ScreenNo::ErrorScreen);
    if (auto* error = EwCastObject<Application::ResultCodeScreen>(screen)) {
        error->OnSetTitle(title);
        error->OnSetrc(rc);
    }
    (void)g.LoadNewScreen(g.GetRootScreen(), screen.get());
}

void show_test_in_progress()
{
    Application::LRGlobal& g = Frame::global();
    XPtr<Application::ConfirmationScreen> message = EwNewObject<Application::ConfirmationScreen>();
    message->OnSetCommand(kTestInProgress);
    (void)g.LoadNewScreen(g.GetRootScreen(), message.get());
}

Definition make_definition()
{
    Definition d = Diagnostics::RingDefinition(Diagnostics::kValveTest, false);
    d.listBounds = {10, 80, 790, 440};
    d.rows[Rows::kGrossQty] = field_row(QVRF_GrossQty, QVRF_VolumeUOM);
    d.rows[Rows::kFlowRate] = field_row(QVRF_FlowRate);
    d.rows[Rows::kOpenTime] = field_row(QVRF_ValveOpenTime);
    d.rows[Rows::kCloseTime] = field_row(QVRF_ValveCloseTime);
    // The test is itself a delivery: the page stays over every delivery and
    // hides its keys over the one it was opened over by itself.
    d.onDelivery = OnDeliveryOpen::Stay;
    d.hiddenOverDelivery = 0;
    d.onDeliveryUpdate = delivery_changed;
    d.onSecurity = security_changed;
    d.onKey = take_key;
    // F5's caption and colours are the page's own (paintStartKey).
    d.f5 = {&QVRStringsStartButton, nullptr, nullptr};
    return d;
}

}  // namespace

const Definition& ValveTestDefinition()
{
    static const Definition d = make_definition();
    return d;
}

DiagScreen6::DiagScreen6()
    : DiagPage(ValveTestDefinition(), Diagnostics::kValveTest)
{
    Application::ScreenParts::SetUpText(SubTitle, "SubTitle", {150, 50, 650, 83}, QVRResources::FontSemiBoldM(),
                                        EwGetVariantOf(QVRResources::ColorMainText), Application::ScreenParts::kCentred,
                                        false);
    SubTitle.OnSetConstant(QVRStringsDigitalValveTest);
    LR.Add(&SubTitle);
    paintStartKey();
}

DiagScreen6::~DiagScreen6() = default;

void DiagScreen6::FocusSteps()
{
    // The page set of the ring depends on the sensor boards' flag, which
    // this page refreshes as the first page does.
    Diagnostics::ReadSensorBoards();
}

void DiagScreen6::ApplyOwnTexts()
{
    DiagPage::ApplyOwnTexts();
    SubTitle.OnSetConstant(QVRStringsDigitalValveTest);
    paintStartKey();
}

void DiagScreen6::DeliveryChanged()
{
    const Application::DeviceClass& d = Frame::device();
    const uint32_t status = uint32_t(d.DeliveryStatus);
    const bool open = (status & REG_DELIVERY_ACTIVE) != 0;
    if (open && d.KnownActiveDelivery) {
        // Over the delivery the page was opened from: no way back to the
        // menus, and F5 as it was.
        if (d.NumActiveErrors <= 0) {
            LR.Buttons[kF2].OnSetVisible(false);
            LR.Lines[kF2].OnSetVisible(false);
        }
        LR.Buttons[kF3].OnSetVisible(false);
        LR.Lines[kF3].OnSetVisible(false);
        return;
    }
    const bool wasRunning = running_;
    running_ = open;
    if (status & REG_CALIBRATION_MODE)
        works_ = true;
    // The delivery shown as the test is over, whether the register, the
    // operator or anything else ended it: the test must not wait armed for
    // the next delivery.
    if (wasRunning && !running_)
        EWCancelDigitalValveTest();
    paintStartKey();
}

void DiagScreen6::SecurityChanged()
{
    if ((uint32_t(Frame::device().DeliveryStatus) & REG_CALIBRATION_MODE) == 0)
        works_ = false;
    paintStartKey();
}

bool DiagScreen6::TakeKey(int32_t code, bool press)
{
    // A press of F5 while it does not work leaves its caption still.
    if (press)
        return code == CoreKeyCodeF5 && !works_;
    if (code == CoreKeyCodeF5) {
        if (works_) {
            if (running_)
                endTest();
            else
                startTest();
        }
        return true;
    }
    const bool leaves =
        code == CoreKeyCodeF1 || code == CoreKeyCodeF3 || code == CoreKeyCodeLeft || code == CoreKeyCodeRight;
    if (running_ && leaves) {
        show_test_in_progress();
        return true;
    }
    return false;
}

void DiagScreen6::paintStartKey()
{
    const XColor text = EwGetVariantOf(works_ && running_ ? QVRResources::ColorWhite : QVRResources::ColorBlack);
    const XColor background = EwGetVariantOf(!works_        ? QVRResources::ColorDefaultButton
                                                 : running_ ? QVRResources::ColorStopButton
                                                            : QVRResources::ColorStartButton);
    LR.Buttons[kF5].OnSetConstant(running_ ? QVRStringsEndButton : QVRStringsStartButton);
    LR.Buttons[kF5].OnSetColor(text);
    LR.Lines[kF5].OnSetColor(text);
    LR.KeyBackgrounds[kF5].OnSetColor(background);
}

void DiagScreen6::startTest()
{
    Application::DeviceClass& d = Frame::device();
    // Over a delivery already open the start only resumes it: armed now, the
    // test would run in it from no start time and end it once its flow
    // stopped.
    const bool open = (uint32_t(d.DeliveryStatus) & REG_DELIVERY_ACTIVE) != 0;
    if (!open)
        EWBeginDigitalValveTest();
    const uint8_t rc = EWSendCommand(d.CurrentMeter, d.CurrentCalibration, QVRC_START_DELIVERY);
    if (rc == 0)
        return;
    // No delivery started: the arming goes with the refusal.
    EWCancelDigitalValveTest();
    show_refusal(QVRStringsDeliveryStartError, rc);
}

void DiagScreen6::endTest()
{
    Application::DeviceClass& d = Frame::device();
    const uint8_t rc = EWSendCommand(d.CurrentMeter, d.CurrentCalibration, QVRC_END_DELIVERY);
    if (rc != 0)
        show_refusal(QVRStringsDeliveryEndError, rc);
}

void RegisterValveTestPage()
{
    (void)Application::ScreenTable::Register<DiagScreen6>(Application::ScreenNo::DiagScreen6);
    Frame::Pages::RegisterDefinition(ValveTestDefinition());
}

}  // namespace Screens
