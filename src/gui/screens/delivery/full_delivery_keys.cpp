// The large-digit delivery screen's soft keys: their pressed look, their
// actions, and the key states and status texts of a paused and a flowing
// delivery.
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/device_class.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/delivery/active_delivery.h"
#include "gui/screens/delivery/delivery_screen_support.h"
#include "gui/screens/delivery/full_delivery.h"
#include "gui/texts/texts.h"

namespace NLRScreens {

namespace AD = Screens::ActiveDelivery;

bool NLRFullDelivery::onKeyPress(int32_t code)
{
    keys_.Press(code);
    return true;
}

bool NLRFullDelivery::onKeyRelease(int32_t code)
{
    if (!keys_.Release(code))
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
    AD::SetKeyState(Button4, Line6, AD::ResumeState(REG_PAUSED));
    AD::ShowStoppedStatus();
}

void NLRFullDelivery::DeliveryResumed()
{
    Button3.OnSetConstant(QVRStringsStopButton);
    AD::SetKeyState(Button3, Line5, AD::KeyState::Available);
    AD::SetKeyState(Button4, Line6, AD::ResumeState(REG_DELIVERY_ACTIVE));
    AD::ShowFlowingStatus();
}

}  // namespace NLRScreens

namespace Screens {

using namespace DeliveryScreens;
namespace AD = ActiveDelivery;

namespace {

constexpr int32_t kYes = 0;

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
    if (AD::CaptionReads(NLR.Button3, QVRStringsHoseResetButton))
        AD::HoseReset();
    else
        (void)AD::Stop();
    AD::RestCaptionAt(NLR.Button3, AD::kStopCaptionAfter);
}

void FullDelivery::ResumeKey()
{
    if (AD::Resume().keyAsked)
        return;
    AD::RestCaptionAt(NLR.Button4, AD::kResumeCaptionAfter);
}

void FullDelivery::EndKey() { (void)AD::End(); }

}  // namespace Screens
