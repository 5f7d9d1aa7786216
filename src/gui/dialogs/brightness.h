// The brightness dialog of the main menu: a slider between the Darker and
// Lighter captions, drawn over the menu. Its slider takes the keys (Left and
// Right step the backlight, Ok or F4 close); the dialog itself only watches
// for a delivery, which removes it with every other dialog.
#pragma once

#include "gui/kit/kit.h"
#include "gui/widgets/field_widgets.h"

namespace Application {

class Brightness : public Core::Group {
public:
    Brightness();
    ~Brightness() override;
    void __ReInit() override;
    void UpdateViewState(int32_t state) override;

    // The slider's range: 10-100.
    void Init();
    void OnDeliveryUpdate(XObject* sender);

    Views::Text BrightnessText;
    Views::Image DirectLeft;
    Views::Image DirectRight;
    Widgets::HorzSlider SettingsSlider;
    Views::Text MinCaption;
    Views::Text MaxCaption;

private:
    bool focused_ = false;
};

}  // namespace Application
