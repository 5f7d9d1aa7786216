// The error screen: one result code of the register with its error and help
// texts, in the special forms of a K-factor error (which closes once the
// K-factor is valid), a smart-pump vapour shutdown (which closes once the
// pump leaves its shutdown state) and a lost host connection (closed by its
// key only). A delivery that opens takes every other form off the screen.
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/dialogs/dialogs.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/parts/screen_parts.h"
#include "gui/texts/application_texts.h"
#include "gui/texts/texts.h"

namespace Application {

namespace {

using namespace ScreenParts;

constexpr uint16_t kKFactorError = 299;
constexpr uint16_t kKFactorRefused = 113;
constexpr uint16_t kRecordCheckFailed = 50;
constexpr uint16_t kSmartPumpVapour = 288;
constexpr uint16_t kHostConnectionLost = 284;
constexpr uint8_t kSmartPumpShutdownState = 4;
constexpr uint32_t kUIStateSmartPumpBits = 0xF0;

XString upper(const XStringConstant& c) { return EwStringToUpper(EwGetVariantOfString(c)); }

XRef smart_pump_ref()
{
    return EwNewRef(&device(), &DeviceClass::OnGetSmartPumpState, &DeviceClass::OnSetSmartPumpState);
}

// The K-factor as the register reports it, read as a whole number.
int32_t k_factor() { return global().StringToInt32(device().QVRF_PulsesPerUnit_WM_EW.FieldValue); }

}  // namespace

struct ErrorScreen::Parts : XObject {
    explicit Parts(ErrorScreen& screen)
        : self(screen)
    {
        AddPage(screen, Rectangle, EwGetVariantOf(QVRResources::ColorRect2Day), TitleRect, QVImage);
        SetUpTitle(Title, "Title", {42, 4, 762, 44}, EwGetVariantOf(QVRResources::ColorStatusError));
        Title.OnSetConstant(QVRStringsErrorAlert);
        SetUpText(InfoText, "InfoText", {41, 70, 761, 420}, QVRResources::FontS(),
                  EwGetVariantOf(QVRResources::ColorMainText), kCentred, true);
        SetUpKeyBackground(OKButton, "OKButton", Key::F5);
        SetUpKey(Button5, "Button5", Line6, "Line6", Key::F5);
        Button5.OnSetConstant(QVRStringsOKButton);
        SetUpKeyHandler(ErrorKeyHandler, this);
        screen.Add(&Title);
        screen.Add(&InfoText);
        screen.Add(&OKButton);
        screen.Add(&Button5);
        screen.Add(&Line6);
    }

    // The forms by the code shown and the title's constant, in whatever
    // language the texts are worded.
    bool IsSmartPumpForm() const { return codeShown && self.rc == kSmartPumpVapour; }
    bool IsHostForm() const { return codeShown && self.rc == kHostConnectionLost; }
    // The refusal of a delivery screen's (or the calibration screen's) Stop,
    // Resume or End: it arises while the delivery is open and must stay until
    // the driver has read it.
    bool IsDeliveryCommandForm() const
    {
        for (const XStringConstant* refusal :
             {&QVRStringsDeliveryStopError, &QVRStringsDeliveryResumeError, &QVRStringsDeliveryEndError,
              &QVRStringsCalibDeliveryStopError, &QVRStringsCalibDeliveryResumeError, &QVRStringsCalibDeliveryEndError})
            if (titleConstant == refusal)
                return true;
        return false;
    }

    void WatchKFactor(bool attach)
    {
        const XSlot slot = EwNewSlot(this, &Parts::OnKFactorUpdate);
        const auto field = uint32_t(device().QVRF_PulsesPerUnit_WM_EW.FieldNum);
        if (attach)
            EwAttachObjObserver(slot, &device(), field);
        else
            EwDetachObjObserver(slot, &device(), field);
    }

    // The alarm forms: a title and a text of their own on a grey page.
    void ShowAlarm(const XStringConstant& title, const XStringConstant& text, Resources::Font& font)
    {
        Title.OnSetString(upper(title) + EwGetVariantOfString(QVRStringsAlarmTitleSuffix));
        InfoText.OnSetString(EwGetVariantOfString(text) + EwGetVariantOfString(QVRStringsAlarmTextSuffix));
        InfoText.OnSetFont(&font);
        InfoText.OnSetColor(kWhite);
        Rectangle.OnSetColor(kGrey);
    }

    void ShowGeneric(uint16_t code)
    {
        XString error = global().GetErrorStr(code);
        const XChar last = error.empty() ? 0 : error.back();
        if (last == u'.' || last == u'?' || last == u'!')
            error.pop_back();
        InfoText.OnSetString(InfoText.OnGetString() + error + EwGetVariantOfString(QVRStringsErrorHelpSeparator)
                             + global().GetErrorStrHelp(code));
    }

    void UpdateViewState(int32_t state)
    {
        bool gained = false;
        if (!FocusChanged(focused, state, gained))
            return;
        const XSlot delivery = EwNewSlot(this, &Parts::OnDeliveryUpdate);
        const XSlot slot = EwNewSlot(this, &Parts::OnSmartPumpShutdown);
        if (gained) {
            EwAttachRefObserver(delivery, DeliveryStatusRef());
            EwPostSignal(delivery, this);
            EwAttachRefObserver(slot, smart_pump_ref());
            EwPostSignal(slot, this);
        } else {
            EwDetachRefObserver(delivery, DeliveryStatusRef());
            EwDetachRefObserver(slot, smart_pump_ref());
            // Once covered, a K-factor error is closed by its key only.
            WatchKFactor(false);
        }
    }

    // An open delivery takes the screen and every dialog above the home
    // screen; the alarm forms stay until their cause goes or their key, and
    // a delivery command's refusal until its key.
    void OnDeliveryUpdate(XObject*)
    {
        if (!(device().OnGetDeliveryStatus() & REG_DELIVERY_ACTIVE) || IsSmartPumpForm() || IsHostForm()
            || IsDeliveryCommandForm())
            return;
        (void)global().PopAllModalDialogs();
    }

    void OnSmartPumpShutdown(XObject*)
    {
        if (!IsSmartPumpForm() || device().OnGetSmartPumpState() == kSmartPumpShutdownState)
            return;
        QVRFields::QVRField& uiState = device().QVRF_UIState_EW;
        const XString value = EwNewStringUInt(global().StringToUInt32(uiState.FieldValue) & ~kUIStateSmartPumpBits);
        uiState.OnSetFieldValue(value);
        (void)global().SetQVRFieldValue(uiState.FieldNum, value);
        global().CloseModalScreen(&self);
    }

    void OnKFactorUpdate(XObject*)
    {
        if (k_factor() > 0)
            global().CloseModalScreen(&self);
    }

    static bool IsOk(int32_t code) { return code == CoreKeyCodeOk || code == CoreKeyCodeF5; }

    void onKeyPress(XObject*)
    {
        if (IsOk(ErrorKeyHandler.Code) && !ErrorKeyHandler.Repetition)
            look.Press(Button5);
    }

    void onKeyRelease(XObject*)
    {
        if (!IsOk(ErrorKeyHandler.Code))
            return;
        (void)look.Release();
        global().CloseModalScreen(&self);
    }

    ErrorScreen& self;
    Views::Rectangle Rectangle;
    Views::Rectangle TitleRect;
    Views::Image QVImage;
    Widgets::QVRTextField Title;
    Views::Text InfoText;
    Views::Rectangle OKButton;
    Widgets::QVRTextField Button5;
    Views::Line Line6;
    Core::KeyPressHandler ErrorKeyHandler{&self};
    PressedLook look;
    bool focused = false;
    // What the texts are built from: the opener's title and text (a title
    // constant, or a number between two constants; neither: one put
    // together by the opener, which stays as given; no text constant: none
    // of the opener's) and whether a code was set.
    const XStringConstant* titleConstant = &QVRStringsErrorAlert;
    const XStringConstant* titleBefore = nullptr;
    const XStringConstant* titleAfter = nullptr;
    int32_t titleNumber = 0;
    const XStringConstant* infoConstant = nullptr;
    XString titleGiven;
    bool codeShown = false;

    // The opener's title, worded in the current language.
    void ShowTitle()
    {
        if (titleConstant)
            Title.OnSetConstant(*titleConstant);
        else if (titleBefore && titleAfter)
            Title.OnSetString(EwGetVariantOfString(*titleBefore) + EwNewStringInt(titleNumber)
                              + EwGetVariantOfString(*titleAfter));
        else
            Title.OnSetString(titleGiven);
        self.Title = Title.OnGetString();
    }
};

ErrorScreen::ErrorScreen()
    : parts_(std::make_unique<Parts>(*this))
{ }

ErrorScreen::~ErrorScreen() = default;

void ErrorScreen::OnSetTitle(const XStringConstant& title)
{
    Parts& p = *parts_;
    p.titleConstant = &title;
    p.titleBefore = p.titleAfter = nullptr;
    p.ShowTitle();
}

void ErrorScreen::OnSetTitle(const XStringConstant& before, int32_t number, const XStringConstant& after)
{
    Parts& p = *parts_;
    p.titleConstant = nullptr;
    p.titleBefore = &before;
    p.titleAfter = &after;
    p.titleNumber = number;
    p.ShowTitle();
}

void ErrorScreen::OnSetTitle(const XString& title)
{
    Parts& p = *parts_;
    p.titleConstant = p.titleBefore = p.titleAfter = nullptr;
    p.titleGiven = title;
    p.ShowTitle();
}

void ErrorScreen::OnSetInfoText(const XStringConstant& text)
{
    parts_->infoConstant = &text;
    parts_->InfoText.OnSetConstant(text);
}

void ErrorScreen::ReapplyTexts()
{
    Parts& p = *parts_;
    p.ShowTitle();
    if (p.infoConstant)
        p.InfoText.OnSetConstant(*p.infoConstant);
    else
        p.InfoText.OnSetString(XString());
    if (p.codeShown)
        ShowTexts();
}

void ErrorScreen::UpdateViewState(int32_t state)
{
    Core::Group::UpdateViewState(state);
    parts_->UpdateViewState(state);
}

void ErrorScreen::OnSetrc(uint16_t code)
{
    rc = code;
    // A start refused for the K-factor shows the K-factor form while the
    // K-factor is not valid; with a valid one the refusal has another cause,
    // and its own text says so.
    if (code == kKFactorRefused && k_factor() <= 0) {
        OnSetrc(kKFactorError);
        return;
    }
    parts_->codeShown = true;
    ShowTexts();
    if (code == kKFactorError)
        parts_->WatchKFactor(true);
}

void ErrorScreen::ShowTexts()
{
    Parts& p = *parts_;
    const uint16_t code = rc;
    if (code == kKFactorError) {
        p.InfoText.OnSetConstant(QVRStringsKFactorErrDesc);
    } else if (code == kRecordCheckFailed && p.titleConstant == &QVRStringsDeliveryStartError) {
        p.InfoText.OnSetConstant(QVRStringsCRCDeliveryError);
    } else if (code == kSmartPumpVapour) {
        p.ShowAlarm(QVRStringsSmartPumpShutdown, QVRStringsVaporDetected, QVRResources::FontL());
    } else if (code == kHostConnectionLost) {
        p.ShowAlarm(QVRStringsLostHostConnection, QVRStringsLostHostConnectionHelp, QVRResources::FontM());
    } else {
        p.ShowGeneric(code);
    }
    Title = p.Title.OnGetString();
}

}  // namespace Application
