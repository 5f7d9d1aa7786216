// The calibration run as the calibration pages start and end it: Run (F5)
// asks the register for a delivery without the tank step; an accepted
// request waits for the start's result, which reports a refusal once; the
// run itself is shown by the calibration delivery screen that the pages'
// delivery observer brings up; when that screen has closed, the page finds
// the run's end flag at its next focus gain and takes the operator to the
// prover quantity: on page 1 (a new one when the run was started on page 2
// or 3) or on page 4's own row.
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/calibration/calibration_screens.h"
#include "gui/screens/frame/status_observers.h"
#include "gui/texts/texts.h"

namespace Screens {

namespace {

using Frame::Pages::Page;
namespace Cal = Calibration;

XSlot start_result_slot(CalibrationPage& page) { return EwNewSlot(&page, &CalibrationPage::OnStartDeliveryError); }

// The error dialog of a refused start: page 1's title is the delivery's,
// pages 2 and 4 name the calibration run, page 3 keeps the dialog's own.
void show_start_refusal(int16_t page, uint16_t rc)
{
    Application::LRGlobal& g = Frame::global();
    XPtr<Core::Group> screen = Application::ScreenTable::New(Application::ScreenNo::ErrorScreen);
    auto* error = EwCastObject<Application::ResultCodeScreen>(screen);
    if (!error)
        return;
    if (page == Cal::kPage1)
        error->OnSetTitle(QVRStringsDeliveryStartError);
    else if (page != Cal::kPage3)
        error->OnSetTitle(QVRStringsCalibDeliveryStartError);
    error->OnSetrc(rc);
    (void)g.LoadNewScreen(g.GetRootScreen(), screen.get());
}

}  // namespace

void CalibrationPage::OnStartDeliveryError(XObject*)
{
    // Once per attachment.
    EwDetachRefObserver(start_result_slot(*this), Frame::BlackWhiteDelivStatusRef());
    awaitingStart_ = false;
    const uint16_t rc = Frame::device().BlackWhiteDelivStatus;
    if (rc != 0)
        show_start_refusal(Def().number, rc);
}

void CalibrationPage::OnCalibDelivEnded(XObject*)
{
    Application::DeviceClass& d = Frame::device();
    Application::LRGlobal& g = Frame::global();
    const int16_t number = Def().number;
    if (number == Cal::kPage1) {
        if (d.CalibDelivJustEnded) {
            // Cleared as it was set: without telling observers.
            d.CalibDelivJustEnded = false;
            if (LR.VerticalList.OnGetSelectedItem() != Cal::kProverRow)
                LR.VerticalList.OnSetSelectedItem(Cal::kProverRow);
        }
        (void)g.DeActivateScreen();
        (void)g.ActivateLRListScreen(&LR.VerticalList);
        return;
    }
    if (!d.CalibDelivJustEnded)
        return;
    if (number == Cal::kPage4) {
        d.CalibDelivJustEnded = false;
        if (auto* table = EwCastObject<CalibrationScreen3>(this))
            table->OnSetListItem(Cal::kLinearProverRow);
        return;
    }
    // Pages 2 and 3: a new page 1 comes on top, which clears the flag and
    // selects its prover quantity; this page then goes from beneath it.
    EwPostSignal(EwNewSlot(this, &CalibrationPage::CloseDialog), this);
    XPtr<Core::Group> first = Application::ScreenTable::New(Cal::kPage1);
    if (first)
        (void)g.LoadNewScreen(g.GetRootScreen(), first.get());
}

void CalibrationPage::CloseDialog(XObject*) { Frame::global().CloseModalScreen(this); }

}  // namespace Screens

namespace Screens::Calibration {

bool InCalibrationMode(Page&) { return (uint32_t(Frame::device().DeliveryStatus) & REG_CALIBRATION_MODE) != 0; }

void ShowRunKey(Page& page)
{
    page.LR.KeyBackgrounds[4].OnSetColor(
        EwGetVariantOf(InCalibrationMode(page) ? QVRResources::ColorStartButton : QVRResources::ColorDefaultButton));
}

void RunKey(Page& page)
{
    // The register's start without the delivery-tank step. A refusal here
    // is shown by the start itself; only an accepted request waits for the
    // start's result, so that a later start's result is never taken for
    // this one's.
    if (Frame::global().BeginDelivery(false) != 0)
        return;
    auto* self = EwCastObject<CalibrationPage>(&page);
    if (!self || self->AwaitingStartResult())
        return;
    EwAttachRefObserver(start_result_slot(*self), Frame::BlackWhiteDelivStatusRef());
    self->SetAwaitingStartResult(true);
}

}  // namespace Screens::Calibration
