// A horizontal slider, or a progress bar while IsLoadProgress is set: the
// brightness dialog's slider and the loading screen's progress.
//
// The bar is a tinted wallpaper over the grey track, filled from the left end
// to the value in steps of 10 px (or, while IsAnimation is set, a band 40 px
// wide ending there). It is laid out in UpdateViewState, so a change of the
// value or of the scale only invalidates the view state.
//
// As the brightness slider it takes the keys of its dialog: Left and Right
// step the device's BrightnessPercent by 15 within 0-100, store it as the day
// or, in the night style, the night brightness and set the backlight (never
// below 15 %); Ok or F4 close the dialog. A progress bar takes no key.
#pragma once

#include <cstdint>

#include "gui/kit/kit.h"

namespace Widgets {

class HorzSlider : public Core::Group {
public:
    HorzSlider();
    ~HorzSlider() override;

    // Lays out the filled part for the value (the steps above).
    void UpdateViewState(int32_t state) override;

    // Stores the value clamped to MinValue..MaxValue.
    void OnSetCurrentValue(int32_t value);
    void OnSetMinValue(int8_t value);
    void OnSetMaxValue(int8_t value);
    // Closes the dialog that owns the slider.
    void CloseWidget();
    void onReleaseKey(XObject* sender);

    Views::Wallpaper Background;
    Views::Wallpaper Foreground;
    Core::KeyPressHandler KeyHandler;
    int32_t CurrentValue = 50;
    // Set by the owner: a band instead of a bar, and no keys.
    bool IsAnimation = false;
    bool IsLoadProgress = false;
    int8_t MinValue = 0;
    int8_t MaxValue = 100;
};

}  // namespace Widgets
