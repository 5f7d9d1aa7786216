// The horizontal slider (gui/widgets/horz_slider.h): a bar filled to its
// value, and the brightness keys.
#include "gui/widgets/horz_slider.h"

#include <algorithm>

#include "fields/field_numbers.h"
#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/device_class.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"

namespace Widgets {

namespace {

constexpr int32_t kBrightnessStep = 15;
constexpr int32_t kLowestBacklight = 15;
constexpr int32_t kNightStyle = 1;
// The filled part moves in steps of this many pixels; a band is this wide.
constexpr int32_t kStep = 10;
constexpr int32_t kBandWidth = 40;
constexpr XColor kTrackColor = XColor::Rgb(0x4F4F4F);
// The kit's touch colour: white.
constexpr XColor kFillColor = XColor::Rgb(0xFFFFFF);

}  // namespace

HorzSlider::HorzSlider()
    : KeyHandler(this)
{
    OnSetBounds({0, 0, 210, 35});
    Background.SetName("Background");
    Background.OnSetBounds({0, 0, 210, 35});
    Background.OnSetColor(kTrackColor);
    Background.OnSetBitmap(&QVRResources::SliderArea());
    Foreground.SetName("Foreground");
    Foreground.OnSetBounds({0, 0, 200, 35});
    Foreground.OnSetColor(kFillColor);
    Foreground.OnSetBitmap(&QVRResources::SliderArea());
    Add(&Background);
    Add(&Foreground);
    KeyHandler.OnRelease = EwNewSlot(this, &HorzSlider::onReleaseKey);
}

HorzSlider::~HorzSlider() = default;

void HorzSlider::UpdateViewState(int32_t state)
{
    Core::Group::UpdateViewState(state);
    const int32_t width = OnGetBounds().W();
    int32_t p = 0;
    if (MaxValue != MinValue)
        p = (CurrentValue - MinValue) * width / (MaxValue - MinValue);
    p = (p + kStep / 2) / kStep * kStep;
    XRect fill = Foreground.OnGetBounds();
    fill.Point1.X = IsAnimation ? (p - kBandWidth) / kStep * kStep : 0;
    fill.Point2.X = p;
    Foreground.OnSetBounds(fill);
}

void HorzSlider::OnSetCurrentValue(int32_t value)
{
    // Raised to the minimum first, then lowered to the maximum: a scale whose
    // ends are crossed gives its maximum.
    value = std::min<int32_t>(std::max<int32_t>(value, MinValue), MaxValue);
    if (value == CurrentValue)
        return;
    CurrentValue = value;
    InvalidateViewState();
}

void HorzSlider::OnSetMinValue(int8_t value)
{
    if (value == MinValue)
        return;
    MinValue = value;
    InvalidateViewState();
}

void HorzSlider::OnSetMaxValue(int8_t value)
{
    if (value == MaxValue)
        return;
    MaxValue = value;
    InvalidateViewState();
}

void HorzSlider::CloseWidget()
{
    if (Core::Group* dialog = OnGetOwner())
        EwGetAutoObject<Application::LRGlobal>()->CloseModalScreen(dialog);
}

void HorzSlider::onReleaseKey(XObject*)
{
    // A progress bar takes the keys only to keep its dialog open.
    if (IsLoadProgress)
        return;
    const int32_t code = KeyHandler.Code;
    if (code == CoreKeyCodeLeft || code == CoreKeyCodeRight) {
        Application::DeviceClass& device = *EwGetAutoObject<Application::DeviceClass>();
        // Computed wide and clamped, so that no stored value can wrap.
        const int32_t step = code == CoreKeyCodeRight ? kBrightnessStep : -kBrightnessStep;
        const int32_t percent = std::clamp<int32_t>(device.BrightnessPercent + step, 0, 100);
        OnSetCurrentValue(percent);
        device.BrightnessPercent = int8_t(percent);
        const bool night = EwStylesContains(EwGetStyles(), kNightStyle);
        // A refused write changes nothing of what is shown or set.
        (void)EwGetAutoObject<Application::LRGlobal>()->SetQVRFieldValue(
            night ? QVRF_NightBrightness : QVRF_DayBrightness, EwNewStringInt(percent));
        EWSetBacklight(uint8_t(std::max(percent, kLowestBacklight)));
    } else if (code == CoreKeyCodeOk || code == CoreKeyCodeF4) {
        CloseWidget();
    }
    InvalidateViewState();
}

}  // namespace Widgets
