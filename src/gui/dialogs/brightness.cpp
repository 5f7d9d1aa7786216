// The brightness dialog (gui/dialogs/brightness.h).
#include "gui/dialogs/brightness.h"

#include "fields/records/delivery_state_words.h"
#include "gui/bridge/device_class.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/parts/screen_parts.h"
#include "gui/texts/texts.h"

namespace Application {

namespace {

// Leaves the string out on purpose: __ReInit sets the captions' texts, so they can be set again
// without repeating this layout.
void caption(Views::Text& text, const char* name, XRect bounds, int32_t alignment, Resources::Font& font)
{
    text.SetName(name);
    text.OnSetBounds(bounds);
    text.OnSetAlignment(alignment);
    text.OnSetColor(EwGetVariantOf(QVRResources::ColorMainText));
    text.OnSetFont(&font);
}

}  // namespace

Brightness::Brightness()
{
    // No background: the dialog stands over the menu that opened it.
    OnSetBounds({0, 0, 800, 480});
    caption(BrightnessText, "Brightness", {155, 381, 635, 441},
            ViewsTextAlignmentAlignHorzCenter | ViewsTextAlignmentAlignVertCenter, QVRResources::FontL());
    DirectLeft.SetName("DirectLeft");
    DirectLeft.OnSetBounds({245, 381, 305, 441});
    DirectLeft.OnSetBitmap(&QVRResources::ArrowLeftDay());
    DirectLeft.OnSetColor(XColor::Rgb(0xFFFFFF));
    DirectRight.SetName("DirectRight");
    DirectRight.OnSetBounds({485, 381, 545, 441});
    DirectRight.OnSetBitmap(&QVRResources::ArrowRightDay());
    DirectRight.OnSetColor(XColor::Rgb(0xFFFFFF));
    DirectRight.OnSetFrameNumber(0);
    SettingsSlider.SetName("SettingsSlider");
    SettingsSlider.OnSetBounds({290, 357, 503, 392});
    // Starting range only: Init, called at the constructor's end, narrows it to 10-100. The start
    // value 50 lies inside both.
    SettingsSlider.OnSetMaxValue(100);
    SettingsSlider.OnSetMinValue(0);
    SettingsSlider.OnSetCurrentValue(50);
    caption(MinCaption, "MinCaption", {73, 359, 273, 389},
            ViewsTextAlignmentAlignHorzRight | ViewsTextAlignmentAlignVertCenter, QVRResources::FontM());
    caption(MaxCaption, "MaxCaption", {515, 360, 715, 390},
            ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertCenter, QVRResources::FontM());
    Add(&BrightnessText);
    Add(&DirectLeft);
    Add(&DirectRight);
    Add(&SettingsSlider);
    Add(&MinCaption);
    Add(&MaxCaption);
    // The slider takes the keys.
    SettingsSlider.OnSetFocusable(true);
    OnSetFocus(&SettingsSlider);
    __ReInit();
    Init();
}

Brightness::~Brightness() = default;

void Brightness::__ReInit()
{
    BrightnessText.OnSetConstant(QVRStringsBrightness);
    MinCaption.OnSetConstant(QVRStringsDarker);
    MaxCaption.OnSetConstant(QVRStringsLighter);
}

void Brightness::Init()
{
    // Raises the lower end from 0 to 10, so the slider cannot be taken down to zero.
    SettingsSlider.OnSetMinValue(10);
    SettingsSlider.OnSetMaxValue(100);
}

void Brightness::UpdateViewState(int32_t state)
{
    Core::Group::UpdateViewState(state);
    bool now = false;
    // Goes on only when the focus has changed; now then holds the new state.
    if (!ScreenParts::FocusChanged(focused_, state, now))
        return;
    const XSlot slot = EwNewSlot(this, &Brightness::OnDeliveryUpdate);
    // Detaching comes first in both directions: on losing focus it ends the watch, on gaining it
    // it keeps a second registration from piling up.
    EwDetachRefObserver(slot, ScreenParts::DeliveryStatusRef());
    if (now) {
        EwAttachRefObserver(slot, ScreenParts::DeliveryStatusRef());
        // The observer reports changes only. A delivery that was already active when the dialog
        // opened would go unnoticed without this one posted look.
        EwPostSignal(slot, this);
    }
}

void Brightness::OnDeliveryUpdate(XObject*)
{
    // Tests one bit of the status word, so the other bits may hold anything. The pop takes this
    // dialog away together with any others that are open.
    if (EwGetAutoObject<DeviceClass>()->OnGetDeliveryStatus() & REG_DELIVERY_ACTIVE)
        (void)EwGetAutoObject<LRGlobal>()->PopAllModalDialogs();
}

}  // namespace Application
