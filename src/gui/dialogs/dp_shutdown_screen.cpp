// The differential-pressure shutdown screen: shown by the device object when
// the dP supervision has stopped a delivery. It shows the allowed maximum dP
// and the dP and flow rate at the shutdown, and asks for the maintenance key
// (F5/Ok); F1 leads to the security page while no delivery is active. It
// stays beneath whatever it opens until bit 0 of the UI state word clears,
// and then closes itself, even while covered.
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/opened_screens.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/parts/screen_parts.h"
#include "gui/texts/texts.h"

namespace Application {

namespace {

using namespace ScreenParts;

// Masks the one bit of the UI state word that holds this screen open. The word's other bits do not
// count: a value of 0xF1 keeps the screen, 0xF0 lets it close.
constexpr uint32_t kUIStatedPShutdown = 0x1;

bool delivery_active() { return (device().OnGetDeliveryStatus() & REG_DELIVERY_ACTIVE) != 0; }

// Sets a number up as a white, right-aligned field display. The unit-of-measure field gets -1;
// units that are shown stand in texts of their own beside the value, as Value6 and Value8 do.
void set_up_value(Widgets::QVRTextField& value, const char* name, XRect bounds, int32_t field)
{
    SetUpLabel(value, name, bounds, QVRResources::FontM(), kWhite, kRight);
    value.OnSetQVRField(field);
    value.OnSetUnitOfMeasureField(-1);
}

}  // namespace

// Holds the screen's views and its behaviour. It is an XObject because its own methods are the
// targets of the slots for keys, observers and signals.
struct dPShutDownScreen::Parts : XObject {
    explicit Parts(dPShutDownScreen& screen)
        : self(screen)
    {
        Resources::Font& fontM = QVRResources::FontM();
        AddPage(screen, Rectangle, kGrey, TitleRect, QVImage);
        SetUpTitle(Title, "Title", {220, 5, 580, 45}, kRed);
        SetUpText(InfoText, "InfoText", {40, 70, 750, 130}, QVRResources::FontL(), kWhite, kCentred, true);
        SetUpKeyBackground(OKButton, "OKButton", Key::F5);
        SetUpKey(YesButton, "YesButton", Line6, "Line6", Key::F5);
        SetUpKeyHandler(KeyHandler, this);
        SetUpText(InfoText1, "InfoText1", {38, 230, 750, 290}, QVRResources::FontL(), kWhite, kCentred, true);
        SetUpText(Value4, "Value4", {131, 165, 381, 195}, fontM, kWhite, kRight, false);
        set_up_value(Value5, "Value5", {382, 165, 561, 202}, QVRF_MaxCorrectedPressure);
        SetUpText(Value6, "Value6", {572, 168, 652, 198}, fontM, kWhite, kLeft, false);
        SetUpText(Value7, "Value7", {131, 192, 381, 222}, fontM, kWhite, kRight, false);
        SetUpText(Value8, "Value8", {572, 193, 652, 223}, fontM, kWhite, kLeft, false);
        SetUpText(Value1, "Value1", {131, 140, 381, 170}, fontM, kWhite, kRight, false);
        set_up_value(Value2, "Value2", {424, 139, 602, 176}, QVRF_dPShutdownValue);
        // The flow rate takes its field number from the device's own field object, the same one
        // that Watched and InitSlot use.
        set_up_value(Value9, "Value9", {383, 190, 561, 227}, device().QVRF_MaxPressureFlowRate_EW.FieldNum);
        SetUpKeyBackground(OKButton1, "OKButton1", Key::F1);
        SetUpKey(Button1, "Button1", ButtonLine1, "ButtonLine1", Key::F1);
        ApplyTexts();
        // Each key background is added before its caption and line, so that it lies beneath them.
        for (Core::View* v : std::initializer_list<Core::View*>{
                 &Title, &InfoText, &OKButton, &YesButton, &Line6, &InfoText1, &Value4, &Value5, &Value6, &Value7,
                 &Value8, &Value1, &Value2, &Value9, &OKButton1, &Button1, &ButtonLine1})
            screen.Add(v);
    }

    // Value8 gets a placeholder here. InitSlot then replaces it with the unit, empties it when the
    // flow rate is in error, or leaves it standing when an index has no entry.
    void ApplyTexts()
    {
        Title.OnSetConstant(QVRStringsERROR);
        InfoText.OnSetConstant(QVRStringsdPShutdownDetected);
        YesButton.OnSetConstant(QVRStringsOKButton);
        InfoText1.OnSetConstant(QVRStringsEnterMaintenanceKey);
        Value4.OnSetConstant(QVRStringsdpAtShutDown);
        Value6.OnSetConstant(QVRStringsdPUnit);
        Value7.OnSetConstant(QVRStringsFlowRateAtShutDown);
        Value8.OnSetConstant(QVRStringsFieldPlaceholder);
        Value1.OnSetConstant(QVRStringsMaxdPAllowed);
        Button1.OnSetConstant(QVRStringsSecurity);
    }

    // The unit beside the flow rate at the shutdown: the volume unit and the
    // flow-rate base, each only when its index has an entry.
    void InitSlot(XObject*)
    {
        DeviceClass& d = device();
        LRGlobal& g = global();
        // A flow rate in error has no meaningful unit, so the text beside it is emptied and the
        // lists are not consulted.
        if (g.IsErrorOnField(d.QVRF_MaxPressureFlowRate_EW.FieldValue)) {
            Value8.OnSetString(XString());
            return;
        }
        const int32_t unit = g.StringToInt32(d.QVRF_QtyUnits_WM_EW.FieldValue);
        const int32_t base = g.StringToInt32(d.QVRF_TimeUnit_WM_EW.FieldValue);
        const auto& units = g.AbbrvUnitOfMeasureListItems;
        const auto& bases = g.AbbrvFlowRateBaseListItems;
        // An index must lie inside both the field's active list and the abbreviation table, as the
        // two sizes are independent. With three active entries, 0 to 2 pass and 3 fails even if
        // the table is longer. The test for negative values must come before the casts to size_t,
        // which would turn -1 into a huge index.
        if (unit >= 0 && base >= 0 && unit < d.QVRF_QtyUnits_WM_EW.ActiveListSize
            && base < d.QVRF_TimeUnit_WM_EW.ActiveListSize && unit < int32_t(std::size(units))
            && base < int32_t(std::size(bases)))
            Value8.OnSetString(units[size_t(unit)] + bases[size_t(base)]);
    }

    // Maps 0 to 2 to the three fields polled for this screen; the default branch is number 2. The
    // first two are looked up by number and may come back null, so callers test the pointer.
    QVRFields::QVRField* Watched(int32_t i)
    {
        switch (i) {
        case 0: return global().GetQVRField(QVRF_dPShutdownValue);
        case 1: return global().GetQVRField(QVRF_MaxCorrectedPressure);
        default: return &device().QVRF_MaxPressureFlowRate_EW;
        }
    }

    void UpdateViewState(int32_t state)
    {
        bool gained = false;
        if (!FocusChanged(focused, state, gained))
            return;
        // Once covered, the screen stops the polling of its three fields, but the observer of the
        // UI state word stays attached on purpose.
        if (!gained) {
            for (int32_t i = 0; i < 3; ++i)
                if (QVRFields::QVRField* field = Watched(i))
                    field->OnSetIsActive(false);
            return;
        }
        (void)global().DeActivateScreen();
        for (int32_t i = 0; i < 3; ++i)
            if (QVRFields::QVRField* field = Watched(i))
                field->OnSetIsActive(true);
        device().OnSetScreenUpdateNeeded(true);
        // The security page is offered only while no delivery is active.
        const bool offerSecurity = !delivery_active();
        // The key's three views change together. Hiding the caption also disables the key, because
        // onKeyPress tests its visibility. This is decided on gaining focus, so onKeyRelease asks
        // for the delivery state again.
        Button1.OnSetVisible(offerSecurity);
        ButtonLine1.OnSetVisible(offerSecurity);
        OKButton1.OnSetVisible(offerSecurity);
        // Stays attached while covered: the screen closes from beneath the
        // security page or the key editor once the shutdown is cleared.
        const XSlot slot = EwNewSlot(this, &Parts::dpShutDownUpdate);
        const XRef uiState = FieldValueRef(device().QVRF_UIState_EW);
        // Losing focus does not detach this observer, so a second gain would attach it twice.
        // Detaching first keeps one registration.
        EwDetachRefObserver(slot, uiState);
        EwAttachRefObserver(slot, uiState);
        // Runs the check once without waiting for a change, in case the bit had already cleared
        // before the observer was attached.
        EwPostSignal(slot, this);
    }

    void dpShutDownUpdate(XObject*)
    {
        DeviceClass& d = device();
        if (global().StringToUInt32(d.QVRF_UIState_EW.FieldValue) & kUIStatedPShutdown)
            return;
        // Names this screen instead of closing whatever is on top, which is what lets it leave
        // from beneath another page.
        global().CloseModalScreen(&self);
        // The device's pointer is cleared only if it still refers to this screen, so a newer
        // shutdown screen keeps its entry. It comes last because nothing of this object is used
        // after the device lets go.
        if (d.dPShutDownScreen.get() == &self)
            d.dPShutDownScreen = nullptr;
    }

    // Ok and F5 share one caption. Any other key but F1 yields null, which onKeyPress ignores.
    Widgets::QVRTextField* Caption(int32_t code)
    {
        if (code == CoreKeyCodeOk || code == CoreKeyCodeF5)
            return &YesButton;
        if (code == CoreKeyCodeF1)
            return &Button1;
        return nullptr;
    }

    void onKeyPress(XObject*)
    {
        Widgets::QVRTextField* caption = Caption(KeyHandler.Code);
        // A press only marks the caption; the action waits for the release. Repetitions from a
        // held key are skipped.
        if (caption && caption->OnGetVisible() && !KeyHandler.Repetition)
            look.Press(*caption);
    }

    void onKeyRelease(XObject*)
    {
        // The caption marked by the press decides the action, not the key code. A release whose
        // press went to another screen finds nothing marked and does nothing.
        Core::View* caption = look.Release();
        if (!caption)
            return;
        DeviceClass& d = device();
        LRGlobal& g = global();
        if (caption == &YesButton) {
            // Empties the password field before the editor opens on it, so that no earlier entry
            // is left there.
            d.EWF_MaintenanceKeyPassword.OnSetFieldValue(XString());
            (void)g.OpenEditDialog(g.GetRootScreen(), d.EWF_MaintenanceKeyPassword.FieldNum, -1, XString());
            // A delivery that is already ending gets its end processing started by the same key,
            // whatever the editor returned.
            if (d.OnGetDeliveryStatus() & REG_DELIVERY_ENDING)
                d.OnSetBeginProcessingEndDelivery(true);
            return;
        }
        // A delivery may have become active since the key was offered, so the condition is tested
        // again before the security page opens.
        if (delivery_active())
            return;
        // The page is told where it was opened from before it is loaded. If it is not a
        // ShutdownOpenedScreen, it opens without that mark.
        XPtr<Core::Group> security = ScreenTable::New(ScreenNo::SecurityScreen0);
        if (auto* page = EwCastObject<ShutdownOpenedScreen>(security))
            page->OnSetFromShutdownScreen(true);
        (void)g.LoadNewScreen(g.GetRootScreen(), security.get());
    }

    // Must stay the first member: KeyHandler's initialiser takes its address, and members are
    // initialised in the order of declaration.
    dPShutDownScreen& self;
    Views::Rectangle Rectangle;
    Views::Rectangle TitleRect;
    Views::Image QVImage;
    Widgets::QVRTextField Title;
    Views::Text InfoText;
    Views::Rectangle OKButton;
    Widgets::QVRTextField YesButton;
    Views::Line Line6;
    Core::KeyPressHandler KeyHandler{&self};
    Views::Text InfoText1;
    Views::Text Value4;
    Widgets::QVRTextField Value5;
    Views::Text Value6;
    Views::Text Value7;
    Views::Text Value8;
    Views::Text Value1;
    Widgets::QVRTextField Value2;
    Widgets::QVRTextField Value9;
    Views::Rectangle OKButton1;
    Widgets::QVRTextField Button1;
    Views::Line ButtonLine1;
    PressedLook look;
    // The last known focus state, which FocusChanged uses to let UpdateViewState act on changes
    // alone.
    bool focused = false;
};

dPShutDownScreen::dPShutDownScreen()
    : parts_(std::make_unique<Parts>(*this))
{
    // The unit is worked out once per screen, after Parts is complete.
    EwSignal(EwNewSlot(parts_.get(), &Parts::InitSlot), this);
}

dPShutDownScreen::~dPShutDownScreen() = default;

void dPShutDownScreen::UpdateViewState(int32_t state)
{
    // The group handles the new state first; Parts then reacts to a gain or loss of focus.
    Core::Group::UpdateViewState(state);
    parts_->UpdateViewState(state);
}

}  // namespace Application
