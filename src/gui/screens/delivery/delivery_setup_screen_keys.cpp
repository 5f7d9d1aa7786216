// The start-of-delivery setup wizard's keys: the soft keys' pressed look,
// stepping Back and Next through the fields, Advanced setup, Start and the
// delayed close.
#include "fields/field_numbers.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/delivery/delivery_screen_support.h"
#include "gui/screens/delivery/delivery_setup_screen.h"
#include "gui/screens/frame/status_observers.h"
#include "gui/texts/texts.h"

namespace {

constexpr int32_t kOk = 1;
constexpr int32_t kBack = 26;
constexpr int32_t kNext = 27;
constexpr int32_t kInfo = 28;
constexpr int32_t kAdvancedSetup = 29;
constexpr int32_t kStart = 30;

bool is_soft_key(int32_t code) { return code >= kBack && code <= kStart; }

}  // namespace

namespace NLRScreens {

Widgets::QVRTextField* NLRDeliverySetupScreen::PressableCaption(int32_t code)
{
    // Info and Start have no pressed look.
    switch (code) {
    case kBack: return &Button1;
    case kNext: return &Button2;
    case kAdvancedSetup: return &Button4;
    default: return nullptr;
    }
}

bool NLRDeliverySetupScreen::onKeyPress(int32_t code)
{
    Widgets::QVRTextField* caption = PressableCaption(code);
    if (caption && caption->OnGetVisible())
        look_.Press(*caption);
    return true;
}

bool NLRDeliverySetupScreen::onKeyRelease(int32_t code)
{
    (void)look_.Release();
    if (code == kInfo) {
        const bool open = Button3.OnGetString() != EwGetVariantOfString(QVRStringsInfoButton);
        Button3.OnSetConstant(open ? QVRStringsInfoButton : QVRStringsCloseInfoButton);
    }
    return true;
}

}  // namespace NLRScreens

namespace Screens {

using namespace DeliveryScreens;

void DeliverySetupScreen::onKeyPress(XObject*)
{
    const int32_t count = FieldCount();
    if (CloseDialogTimer.OnGetEnabled() || FieldArrayIndex < 0 || FieldArrayIndex == count)
        return;
    const int32_t code = GSKeyHandler.Code;
    (void)LR.onKeyPress(code);
    (void)NLR.onKeyPress(code);
    if (!is_soft_key(code))
        if (Widgets::OverlayFrame* overlay = CurrentOverlay())
            overlay->KeyPress(code);
}

uint16_t DeliverySetupScreen::OverlayKeyRelease(int32_t code)
{
    if (EditOverlay)
        return EditOverlay->KeyRelease(code, GSKeyHandler.CharCode);
    if (LongListOverlay)
        return LongListOverlay->KeyRelease(code);
    if (ShortListOverlay)
        return ShortListOverlay->KeyRelease(code);
    return 0;
}

void DeliverySetupScreen::onKeyRelease(XObject*)
{
    const int32_t count = FieldCount();
    if (CloseDialogTimer.OnGetEnabled() || FieldArrayIndex < 0 || FieldArrayIndex == count)
        return;
    const int32_t code = GSKeyHandler.Code;
    (void)LR.onKeyRelease(code);
    (void)NLR.onKeyRelease(code);
    uint16_t rc = 0;
    // Info, the arrows and Clear go to the overlay; the stepping keys act
    // below.
    const bool stepping = code == kBack || code == kNext || code == kAdvancedSetup || code == kStart || code == kOk;
    if (!stepping)
        rc = OverlayKeyRelease(code);
    switch (code) {
    case kBack:
        DropOverlay();
        --FieldArrayIndex;
        if (PromptsRequired())
            SetStartLit(false);
        break;
    case kOk:
    case kNext:
        rc = OverlayKeyRelease(code);
        if (rc == 0) {
            ++FieldArrayIndex;
            DropOverlay();
            if (PromptsRequired() && FieldArrayIndex == count)
                SetStartLit(true);
        }
        // A refused value keeps the field, its overlay saying why.
        InvalidateViewState();
        break;
    case kAdvancedSetup: {
        // The page asks for the user key first where the security settings
        // want it; the wizard stays beneath and keeps its field.
        device().PromptMenuPassword = true;
        (void)Open(Application::ScreenNo::DeliverySetupScreen0);
        break;
    }
    case kStart: rc = StartKey(); break;
    default: break;
    }
    if (rc != 0)
        return;
    if (FieldArrayIndex == -1 || FieldArrayIndex == count) {
        BeginClose();
        if (FieldArrayIndex == count) {
            // Only stepping past the last field counts as the setup entered.
            Application::DeviceClass& d = device();
            d.SetupPromptsEntered = true;
            d.InitializeSetupPromptsEntered = false;
        }
        return;
    }
    bool loaded = true;
    if (code == kBack)
        loaded = LoadNewOverlay(false);
    else if (code == kOk || code == kNext)
        loaded = LoadNewOverlay(true);
    if (!loaded && (FieldArrayIndex == -1 || FieldArrayIndex == count - 1))
        BeginClose();
}

void DeliverySetupScreen::PassListKey(int32_t key)
{
    if (LongListOverlay)
        LongListOverlay->OnSetListKeyPressed(key);
    else if (ShortListOverlay)
        ShortListOverlay->OnSetListKeyPressed(key);
}

// ---- Start and the close ----

uint16_t DeliverySetupScreen::StartKey()
{
    // With prompts required, Start works only on the last field, whatever
    // the colour of its key.
    if (PromptsRequired() && FieldArrayIndex < FieldCount() - 1)
        return 0;
    // The current field is stored as by Next. A refused value is not started
    // past: the wizard stays on it with its error, and nothing begins.
    const uint16_t rc = OverlayKeyRelease(kNext);
    if (rc != 0)
        return rc;
    int32_t useCustomer = 0;
    (void)global().RefreshCopy(QVRF_UseCustomerID);
    if (ReadNumber(QVRF_UseCustomerID, useCustomer) && useCustomer != 0) {
        // The customer number's editor goes on with the start itself.
        StartDelivery(StartResultSlot());
    } else {
        BeginDeliveryOnClose = true;
    }
    CloseDialogTimer.OnSetEnabled(true);
    return 0;
}

void DeliverySetupScreen::BeginClose()
{
    DropOverlay();
    CloseDialogTimer.OnSetEnabled(true);
}

void DeliverySetupScreen::CloseDialog(XObject*)
{
    CloseDialogTimer.OnSetEnabled(false);
    DropOverlay();
    global().CloseModalScreen(this);
    if (!BeginDeliveryOnClose)
        return;
    BeginDeliveryOnClose = false;
    StartDelivery(StartResultSlot());
}

XSlot DeliverySetupScreen::StartResultSlot()
{
    const XSlot home = HomeStartResultSlot();
    return home.IsNull() ? EwNewSlot(this, &DeliverySetupScreen::OnStartDeliveryError) : home;
}

void DeliverySetupScreen::OnStartDeliveryError(XObject*)
{
    Frame::StartResultArrived(EwNewSlot(this, &DeliverySetupScreen::OnStartDeliveryError));
}

}  // namespace Screens
