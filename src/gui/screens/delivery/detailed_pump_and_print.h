// The ready (home) screen: the first modal screen on the GUI's root, from
// which deliveries start.
#pragma once

#include "gui/kit/kit.h"

namespace Screens {

class DetailedPumpAndPrint : public Core::Group {
public:
    DetailedPumpAndPrint();
    ~DetailedPumpAndPrint() override;

    // Applies the day or night colours of the kit's current styles.
    void UpdateDayNightMode();
    // Observes the device's start result after the display test.
    void OnStartDeliveryError(XObject* sender);

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace Screens
