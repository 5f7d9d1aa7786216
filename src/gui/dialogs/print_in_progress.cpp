// The print-progress dialog: stands while a delivery ticket's print waits on
// the printer. It says that printing is under way, turns into a prompt to
// check the printer when the printer is not ready, continues (Ok) or aborts
// (F5) the print, and closes itself once the print no longer waits.
//
// States: the in-progress form, and the printer-error form with its abort
// key. The error form is shown at most once per Ok (CheckPrinterStatus);
// every status change while a pause is needed re-evaluates, and the first
// evaluation that finds no pause closes the dialog. No key closes it.
#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/device_class.h"
#include "gui/dialogs/dialogs.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/parts/screen_parts.h"
#include "gui/texts/texts.h"

namespace Application {

namespace {

using namespace ScreenParts;

constexpr uint8_t kPrinterNotReady = 0x40;

XRef printer_status_ref()
{
    return EwNewRef(&device(), &DeviceClass::OnGetPrinterStatus, &DeviceClass::OnSetPrinterStatus);
}

}  // namespace

struct PrintInProgress::Parts : XObject {
    explicit Parts(PrintInProgress& screen)
        : self(screen)
    {
        AddPage(screen, Rectangle, kGrey, TitleRect, QVImage);
        SetUpText(InfoText, "InfoText", {40, 70, 768, 400}, QVRResources::FontL(), kWhite, kCentred, true);
        InfoText.OnSetConstant(QVRStringsPleaseWait);
        SetUpKeyHandler(PrintKeyHandler, this);
        SetUpKeyBackground(AbortButton, "AbortButton", Key::F5);
        SetUpKey(Button5, "Button5", Line7, "Line7", Key::F5);
        Button5.OnSetConstant(QVRStringsAbortPrintButton);
        SetUpText(TitleText, "TitleText", {40, 70, 760, 130}, QVRResources::FontL(), kWhite, kCentred, false);
        SetUpTitle(Title, "Title", {220, 5, 580, 45}, kWhite);
        Title.OnSetConstant(QVRStringsPrintInProgress);
        screen.Add(&InfoText);
        screen.Add(&AbortButton);
        screen.Add(&Button5);
        screen.Add(&Line7);
        screen.Add(&TitleText);
        screen.Add(&Title);
    }

    void ShowAbortKey(bool shown)
    {
        Button5.OnSetVisible(shown);
        Line7.OnSetVisible(shown);
        AbortButton.OnSetVisible(shown);
    }

    void UpdateViewState(int32_t state)
    {
        bool gained = false;
        if (!FocusChanged(focused, state, gained))
            return;
        const XSlot slot = EwNewSlot(this, &Parts::OnPrinterStatusUpdate);
        if (gained) {
            EwAttachRefObserver(slot, printer_status_ref());
            EwPostSignal(slot, this);
        } else {
            EwDetachRefObserver(slot, printer_status_ref());
        }
    }

    void OnPrinterStatusUpdate(XObject*)
    {
        DeviceClass& d = device();
        if (!d.PrinterPauseNeeded) {
            EwPostSignal(EwNewSlot(this, &Parts::CloseDialog), this);
            return;
        }
        if (!self.CheckPrinterStatus)
            return;
        if (d.OnGetPrinterStatus() & kPrinterNotReady) {
            printerError = true;
            ShowPrinterError();
            TitleText.OnSetColor(EwGetVariantOf(QVRResources::ColorStatusError));
            InfoText.OnSetConstant(QVRStringsCheckPrinterOK);
            ShowAbortKey(true);
            self.CheckPrinterStatus = false;
        } else if (InfoText.OnGetString() != EwGetVariantOfString(QVRStringsPrintInProgressOK)) {
            printerError = false;
            TitleText.OnSetString(XString());
            TitleText.OnSetColor(kWhite);
            InfoText.OnSetConstant(QVRStringsPrintInProgressOK);
            ShowAbortKey(false);
        }
    }

    void ShowPrinterError()
    {
        TitleText.OnSetString(EwGetVariantOfString(QVRStringsPrinterErrCodeStr)
                              + EwGetVariantOfString(QVRStringsPrinterErrSuffix));
    }

    void CloseDialog(XObject*)
    {
        EwGetAutoObject<LRGlobal>()->CloseModalScreen(&self);
        DeviceClass& d = device();
        if (d.PrintInProgressScreen.get() == &self)
            d.PrintInProgressScreen = nullptr;
    }

    void onKeyPress(XObject*)
    {
        if (PrintKeyHandler.Code == CoreKeyCodeF5 && !PrintKeyHandler.Repetition && Button5.OnGetVisible())
            look.Press(Button5);
    }

    void onKeyRelease(XObject*)
    {
        const int32_t code = PrintKeyHandler.Code;
        if (code == CoreKeyCodeF5) {
            (void)look.Release();
            if (Button5.OnGetVisible())
                EWResumePrintProcess(false);
        } else if (code == CoreKeyCodeOk) {
            self.CheckPrinterStatus = true;
            EWResumePrintProcess(true);
            OnPrinterStatusUpdate(this);
        }
    }

    PrintInProgress& self;
    Views::Rectangle Rectangle;
    Views::Rectangle TitleRect;
    Views::Image QVImage;
    Views::Text InfoText;
    Core::KeyPressHandler PrintKeyHandler{&self};
    Views::Rectangle AbortButton;
    Widgets::QVRTextField Button5;
    Views::Line Line7;
    Views::Text TitleText;
    Widgets::QVRTextField Title;
    PressedLook look;
    bool focused = false;
    // The printer-error form's title shows.
    bool printerError = false;
};

PrintInProgress::PrintInProgress()
    : parts_(std::make_unique<Parts>(*this))
{ }

PrintInProgress::~PrintInProgress() = default;

void PrintInProgress::UpdateViewState(int32_t state)
{
    Core::Group::UpdateViewState(state);
    parts_->UpdateViewState(state);
}

void PrintInProgress::ReapplyTexts()
{
    if (parts_->printerError)
        parts_->ShowPrinterError();
}

}  // namespace Application
