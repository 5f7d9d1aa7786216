// The ready (home) screen: the first modal screen on the GUI's root, from
// which deliveries start.
#pragma once

#include "gui/bridge/screen_table.h"
#include "gui/kit/kit.h"

namespace Screens {

class DetailedPumpAndPrint : public Core::Group, public Application::HomeScreen {
public:
    DetailedPumpAndPrint();
    ~DetailedPumpAndPrint() override;

    // Applies the day or night colours of the kit's current styles.
    void UpdateDayNightMode() override;
    // Observes the device's start result after the display test.
    void OnStartDeliveryError(XObject* sender);
    XSlot StartDeliveryErrorSlot() override { return EwNewSlot(this, &DetailedPumpAndPrint::OnStartDeliveryError); }

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// Registers the delivery screens in the screen table; once at start-up.
void RegisterDeliveryScreens();

}  // namespace Screens
