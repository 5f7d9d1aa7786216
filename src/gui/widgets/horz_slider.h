// A horizontal slider, or a progress bar while IsLoadProgress is set: the
// brightness dialog's slider and the loading screen's progress. As the
// brightness slider it takes the keys of its dialog: Left and Right step the
// device's BrightnessPercent by 15 within 0-100, store it as the day or, in
// the night style, the night brightness and set the backlight (never below
// 15 %); Ok or F4 close the dialog.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/kit/kit.h"

namespace Widgets {

class HorzSlider : public Core::Group {
public:
    HorzSlider();
    ~HorzSlider() override;
    void OnSetMinValue(int8_t value);
    void OnSetMaxValue(int8_t value);
    // Stores the value clamped to MinValue..MaxValue.
    void OnSetCurrentValue(int32_t value);
    // Closes the dialog that owns the slider.
    void CloseWidget();
    void onKeyRelease(XObject* sender);

    int32_t CurrentValue = 50;
    bool IsAnimation = false;
    bool IsLoadProgress = false;
    int8_t MinValue = 0;
    int8_t MaxValue = 100;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace Widgets
