// Stands in for the horizontal slider until it is built: a bar filled to its
// value, without keys of its own.
#include "gui/widgets/field_widgets.h"

#include <algorithm>

namespace Widgets {

struct HorzSlider::Parts : XObject {
    Views::Rectangle Background;
    Views::Rectangle Foreground;
};

HorzSlider::HorzSlider()
    : parts_(std::make_unique<Parts>())
{
    OnSetBounds({0, 0, 210, 35});
    parts_->Background.SetName("Background");
    parts_->Background.OnSetColor(XColor::Rgb(0x404040));
    parts_->Foreground.SetName("Foreground");
    parts_->Foreground.OnSetColor(XColor::Rgb(0x2060C0));
    Add(&parts_->Background);
    Add(&parts_->Foreground);
    OnSetCurrentValue(CurrentValue);
}

HorzSlider::~HorzSlider() = default;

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
    CurrentValue = std::clamp<int32_t>(value, MinValue, std::max(MinValue, MaxValue));
    const XRect b = OnGetBounds();
    parts_->Background.OnSetBounds({0, 0, b.W(), b.H()});
    const int32_t span = std::max<int32_t>(1, MaxValue - MinValue);
    parts_->Foreground.OnSetBounds({0, 0, b.W() * (CurrentValue - MinValue) / span, b.H()});
}

void HorzSlider::CloseWidget() { }

}  // namespace Widgets
