// The boot text, clear-all notice and display-test overlays.
#include "gui/dialogs/boot_screens.h"

#include "fields/records/delivery_state_words.h"
#include "gui/bridge/device_class.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/parts/screen_parts.h"
#include "gui/texts/application_texts.h"
#include "gui/texts/texts.h"

namespace Application {

namespace {

using namespace ScreenParts;

// Names the delivery status by its getter and setter; the same pair must serve for attaching and
// detaching.
XRef delivery_status_ref(DeviceClass* device)
{
    return EwNewRef(device, &DeviceClass::OnGetDeliveryStatus, &DeviceClass::OnSetDeliveryStatus);
}

// Attaches on gaining the focus (and runs the observer once), detaches on
// losing it.
template <class Screen>
void follow_delivery_while_focused(Screen* screen, bool& focused, int32_t state)
{
    const bool now = (state & CoreViewStateFocused) != 0;
    // View state also changes for reasons other than focus. Returning here keeps it to one attach
    // for each gain and one detach for each loss.
    if (now == focused)
        return;
    focused = now;
    DeviceClass* device = EwGetAutoObject<DeviceClass>();
    // Built from the same screen and method both times, so the detach matches the earlier attach.
    const XSlot slot = EwNewSlot(screen, &Screen::OnDeliveryUpdate);
    if (now) {
        EwAttachRefObserver(slot, delivery_status_ref(device));
        // A delivery may already have begun or ended before the screen got the focus, and
        // attaching would not report that. The posted call checks the status as it stands now.
        EwPostSignal(slot, screen);
    } else {
        EwDetachRefObserver(slot, delivery_status_ref(device));
    }
}

}  // namespace

// ---- Boot text ----

BootInfo::BootInfo()
{
    AddPage(*this, Rectangle, kGrey, TitleRect, QVImage);
    SetUpTitle(Title, "Title", {225, 7, 585, 47}, kWhite);
    InfoText.SetName("InfoText");
    InfoText.OnSetBounds({42, 50, 760, 480});
    InfoText.OnSetWrapText(true);
    InfoText.OnSetAlignment(ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertCenter);
    InfoText.OnSetFont(&QVRResources::FontL());
    InfoText.OnSetColor(kWhite);
    Add(&Title);
    Add(&InfoText);
    __ReInit();
}

BootInfo::~BootInfo() = default;

// Texts are set from constants here, apart from the constructor's layout, so they can be set again
// when the language changes.
void BootInfo::__ReInit() { Title.OnSetConstant(QVRStringsBootInfo); }

void BootInfo::AppendBootText(const XString& text)
{
    // Joins the new text straight onto the old, so any line break must come with the text passed
    // in. Nothing is trimmed, and since the view centres vertically, the block grows from its
    // middle.
    InfoText.OnSetString(EwConcatString(InfoText.OnGetString(), text));
}

// ---- Clear-all notice ----

ClearAllInfo::ClearAllInfo()
{
    AddPage(*this, Rectangle, kGrey, TitleRect, QVImage);
    SetUpTitle(Title, "Title", {215, 7, 575, 47}, kWhite);
    InfoText.SetName("InfoText");
    InfoText.OnSetBounds({40, 90, 768, 420});
    InfoText.OnSetWrapText(true);
    InfoText.OnSetColor(kWhite);
    InfoText.OnSetFont(&QVRResources::FontL());
    // The handler receives every key; acknowledges() then picks out the two that count, and the
    // others have no effect.
    CAKeyHandler.OnSetFilter(CoreKeyCodeAnyKey);
    CAKeyHandler.OnPress = EwNewSlot(this, &ClearAllInfo::onKeyPress);
    CAKeyHandler.OnRelease = EwNewSlot(this, &ClearAllInfo::onKeyRelease);
    SetUpKeyBackground(AbortButton, "AbortButton", Key::F5);
    SetUpKey(Button5, "Button5", Line7, "Line7", Key::F5);
    Add(&Title);
    Add(&InfoText);
    // Added ahead of the caption and line so that they are drawn on top of it.
    Add(&AbortButton);
    Add(&Button5);
    Add(&Line7);
    __ReInit();
}

ClearAllInfo::~ClearAllInfo() = default;

void ClearAllInfo::__ReInit()
{
    Title.OnSetConstant(QVRStringsSystemAlert);
    InfoText.OnSetConstant(QVRStringsMemoryCorruptInfo);
    Button5.OnSetConstant(QVRStringsOKButton);
}

void ClearAllInfo::UpdateViewState(int32_t state)
{
    Core::Group::UpdateViewState(state);
    follow_delivery_while_focused(this, focused_, state);
}

namespace {

bool acknowledges(int32_t code) { return code == CoreKeyCodeOk || code == CoreKeyCodeF5; }

}  // namespace

// Only changes the button's look; the notice is dismissed on release. Repeats from a held key are
// ignored.
void ClearAllInfo::onKeyPress(XObject*)
{
    if (acknowledges(CAKeyHandler.Code) && !CAKeyHandler.Repetition && Button5.OnGetVisible())
        look_.Press(Button5);
}

void ClearAllInfo::onKeyRelease(XObject*)
{
    if (!acknowledges(CAKeyHandler.Code))
        return;
    (void)look_.Release();
    (void)EwGetAutoObject<LRGlobal>()->PopAllModalDialogs();
    // Clearing the device's notice is what marks it as acknowledged. OnDeliveryUpdate pops the
    // dialogs without this step, so an interrupted notice stays set on the device.
    EwGetAutoObject<DeviceClass>()->OnSetClearAllInfo(nullptr);
}

void ClearAllInfo::OnDeliveryUpdate(XObject*)
{
    // An open delivery takes the screen; the notice is shown again later.
    if (EwGetAutoObject<DeviceClass>()->OnGetDeliveryStatus() & REG_DELIVERY_ACTIVE)
        (void)EwGetAutoObject<LRGlobal>()->PopAllModalDialogs();
}

// ---- Display test ----

DisplayTestScreen::DisplayTestScreen(Resources::Bitmap& bitmap, bool white)
    : white_(white)
{
    OnSetBounds({0, 0, 800, 480});
    Image.SetName("Image");
    Image.OnSetBounds({0, 0, 800, 480});
    Image.OnSetBitmap(&bitmap);
    Add(&Image);
}

void DisplayTestScreen::UpdateViewState(int32_t state)
{
    Core::Group::UpdateViewState(state);
    follow_delivery_while_focused(this, focused_, state);
}

// Runs once after the focus is gained and again on each status change. While either the new or the
// active delivery bit is set, the step is left to its timer; for example, a status with only
// REG_NEW_DELIVERY set returns early. Once both are clear, the timer of this screen's own colour
// is triggered.
void DisplayTestScreen::OnDeliveryUpdate(XObject*)
{
    DeviceClass* device = EwGetAutoObject<DeviceClass>();
    if (device->OnGetDeliveryStatus() & (REG_NEW_DELIVERY | REG_DELIVERY_ACTIVE))
        return;
    // The delivery has gone: end this step now rather than after its second.
    (white_ ? device->WhiteTimer : device->BlackTimer).Trigger();
}

// The bitmap and the flag must agree: the flag chooses which timer OnDeliveryUpdate triggers, here
// BlackTimer.
BlackScreen::BlackScreen()
    : DisplayTestScreen(QVRResources::BlackScreen(), false)
{ }

// The true flag pairs this bitmap with WhiteTimer.
WhiteScreen::WhiteScreen()
    : DisplayTestScreen(QVRResources::WhiteScreen(), true)
{ }

}  // namespace Application
