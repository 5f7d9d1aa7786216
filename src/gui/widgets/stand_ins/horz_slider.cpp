// The horizontal slider (gui/widgets/horz_slider.h): a bar filled to its
// value, and the brightness keys.
#include "gui/widgets/horz_slider.h"

#include <algorithm>

#include "fields/field_numbers.h"
#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/device_class.h"
#include "gui/global/lr_global.h"

namespace Widgets {

namespace {

constexpr int32_t kBrightnessStep = 15;
// Floor for the backlight call only; the stored percentage may go down to 0.
constexpr int32_t kLowestBacklight = 15;
constexpr int32_t kNightStyle = 1;

}  // namespace

struct HorzSlider::Parts : XObject {
    explicit Parts(HorzSlider* slider)
        : KeyHandler(slider)
    { }
    Views::Rectangle Background;
    Views::Rectangle Foreground;
    Core::KeyPressHandler KeyHandler;
};

HorzSlider::HorzSlider()
    : parts_(std::make_unique<Parts>(this))
{
    OnSetBounds({0, 0, 210, 35});
    parts_->Background.SetName("Background");
    parts_->Background.OnSetColor(XColor::Rgb(0x404040));
    parts_->Foreground.SetName("Foreground");
    parts_->Foreground.OnSetColor(XColor::Rgb(0x2060C0));
    Add(&parts_->Background);
    Add(&parts_->Foreground);
    parts_->KeyHandler.OnSetFilter(CoreKeyCodeAnyKey);
    parts_->KeyHandler.OnRelease = EwNewSlot(this, &HorzSlider::onKeyRelease);
    // Lays out both bars for the starting value, which needs the bounds set above.
    OnSetCurrentValue(CurrentValue);
}

HorzSlider::~HorzSlider() = default;

// Changing either limit clamps the current value again, and a value cut this way does not come
// back: 80 cut to a maximum of 50 stays 50 when the maximum rises to 100.
void HorzSlider::OnSetMinValue(int8_t value)
{
    MinValue = value;
    OnSetCurrentValue(CurrentValue);
}

void HorzSlider::OnSetMaxValue(int8_t value)
{
    MaxValue = value;
    OnSetCurrentValue(CurrentValue);
}

void HorzSlider::OnSetCurrentValue(int32_t value)
{
    // std::clamp needs its low bound not above its high one, so a maximum below the minimum counts
    // as the minimum.
    CurrentValue = std::clamp<int32_t>(value, MinValue, std::max(MinValue, MaxValue));
    const XRect b = OnGetBounds();
    parts_->Background.OnSetBounds({0, 0, b.W(), b.H()});
    // At least 1, so that equal limits do not divide by zero.
    const int32_t span = std::max<int32_t>(1, MaxValue - MinValue);
    // Multiplies before dividing to keep the integer fraction: width 210, range 0 to 100 and value
    // 50 give 105.
    parts_->Foreground.OnSetBounds({0, 0, b.W() * (CurrentValue - MinValue) / span, b.H()});
}

void HorzSlider::CloseWidget()
{
    if (auto* dialog = OnGetOwner())
        EwGetAutoObject<Application::LRGlobal>()->CloseModalScreen(dialog);
}

void HorzSlider::onKeyRelease(XObject*)
{
    // A progress bar takes the keys only to keep its dialog open.
    if (IsLoadProgress)
        return;
    const int32_t code = parts_->KeyHandler.Code;
    if (code == CoreKeyCodeOk || code == CoreKeyCodeF4) {
        CloseWidget();
        return;
    }
    if (code != CoreKeyCodeLeft && code != CoreKeyCodeRight)
        return;
    Application::DeviceClass& device = *EwGetAutoObject<Application::DeviceClass>();
    const int32_t step = code == CoreKeyCodeRight ? kBrightnessStep : -kBrightnessStep;
    // Steps from the device's percentage, not the slider's value, and stops at the ends: 95 goes
    // up to 100, 10 goes down to 0.
    const int32_t percent = std::clamp<int32_t>(device.BrightnessPercent + step, 0, 100);
    device.BrightnessPercent = int8_t(percent);
    OnSetCurrentValue(percent);
    // The active style picks which of the two brightness fields receives the new percentage.
    const bool night = EwStylesContains(EwGetStyles(), kNightStyle);
    (void)EwGetAutoObject<Application::LRGlobal>()->SetQVRFieldValue(night ? QVRF_NightBrightness : QVRF_DayBrightness,
                                                                     EwNewStringInt(percent));
    // At 10 percent the device object and the field hold 10, while the backlight gets 15.
    EWSetBacklight(uint8_t(std::max(percent, kLowestBacklight)));
}

}  // namespace Widgets
