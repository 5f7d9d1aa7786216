// The large-digit delivery screen's soft keys: their pressed look, their
// actions, and the key states and status texts of a paused and a flowing
// delivery.
#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/delivery/active_delivery.h"
#include "gui/screens/delivery/delivery_screen_support.h"
#include "gui/screens/delivery/full_delivery.h"
#include "gui/texts/texts.h"

namespace NLRScreens {

namespace AD = Screens::ActiveDelivery;

Widgets::QVRTextField* NLRFullDelivery::CaptionOf(int32_t code)
{
    switch (code) {
    case AD::kF1: return &Button1;
    case AD::kF2: return &Button2;
    case AD::kF3: return &Button3;
    // Resume reserved to the host link is no key of this screen.
    case AD::kF4: return AD::IsHostOnly(Button4) ? nullptr : &Button4;
    case AD::kF5: return &Button5;
    default: return nullptr;
    }
}

bool NLRFullDelivery::onKeyPress(int32_t code)
{
    (void)keys_.Press(CaptionOf(code));
    return true;
}

bool NLRFullDelivery::onKeyRelease(int32_t code)
{
    if (!keys_.Release(CaptionOf(code)))
        return true;
    switch (code) {
    case AD::kF1: screen_.ShowDetailsKey(); break;
    case AD::kF2: screen_.PresetKey(); break;
    case AD::kF3: screen_.StopKey(); break;
    case AD::kF4: screen_.ResumeKey(); break;
    case AD::kF5: screen_.EndKey(); break;
    default: break;
    }
    return true;
}

void NLRFullDelivery::DeliveryStopped()
{
    AD::SetKeyState(Button4, Line6, AD::ResumeState(AD::kPaused));
    AD::ShowStoppedStatus();
}

void NLRFullDelivery::DeliveryResumed()
{
    Button3.OnSetString(EwGetVariantOfString(QVRStringsStopButton));
    AD::SetKeyState(Button3, Line5, AD::KeyState::Available);
    AD::SetKeyState(Button4, Line6, AD::ResumeState(AD::kDeliveryActive));
    AD::ShowFlowingStatus();
}

}  // namespace NLRScreens

namespace Screens {

using namespace DeliveryScreens;
namespace AD = ActiveDelivery;

namespace {

constexpr int32_t kYes = 0;

bool caption_reads(const Views::Text& caption, const XStringConstant& text)
{
    return EwCompString(caption.OnGetString(), EwGetVariantOfString(text)) == 0;
}

// Where a key's caption rests after its command: its top-left corner moved,
// its other edges kept.
void rest_caption_at(Core::View& caption, XPoint corner)
{
    XRect bounds = caption.OnGetBounds();
    bounds.Point1 = corner;
    caption.OnSetBounds(bounds);
}

bool reads_yes(int32_t fieldNum)
{
    int32_t value = -1;
    return ReadNumber(fieldNum, value) && value == kYes;
}

}  // namespace

void FullDelivery::ShowDetailsKey() { global().CloseModalScreen(this); }

void FullDelivery::PresetKey()
{
    Application::LRGlobal& g = global();
    device().OnSetKnownActiveDelivery(true);
    // The mass preset when mass presets are allowed, else the net preset
    // when net presets are allowed and the delivery is compensated, else the
    // gross preset.
    int32_t compensation = 0;
    int32_t field = QVRF_GrossPreset;
    if (reads_yes(QVRF_WeightPresetsAllowed))
        field = QVRF_MassPreset;
    else if (reads_yes(QVRF_NetPresetsAllowed) && ReadNumber(QVRF_CompensationType, compensation) && compensation != 0)
        field = QVRF_NetPreset;
    (void)g.OpenEditDialog(g.GetRootScreen(), field, -1, XString());
}

void FullDelivery::StopKey()
{
    if (caption_reads(NLR.Button3, QVRStringsHoseResetButton))
        AD::HoseReset();
    else
        (void)AD::Stop();
    rest_caption_at(NLR.Button3, AD::kStopCaptionAfter);
}

void FullDelivery::ResumeKey()
{
    if (AD::Resume().keyAsked)
        return;
    rest_caption_at(NLR.Button4, AD::kResumeCaptionAfter);
}

void FullDelivery::EndKey() { (void)AD::End(); }

}  // namespace Screens
