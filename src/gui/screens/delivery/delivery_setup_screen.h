// The start-of-delivery setup wizard: the delivery settings asked before a
// start, one after another.
#pragma once

#include <memory>

#include "gui/kit/kit.h"

namespace Screens {

class DeliverySetupScreen : public Core::Group {
public:
    DeliverySetupScreen();
    ~DeliverySetupScreen() override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// Registers the wizard in the screen table; once at start-up.
void RegisterDeliverySetupScreen();

}  // namespace Screens
