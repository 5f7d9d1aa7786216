// The delivery-details pages: the first of them, which the main menu opens.
#pragma once

#include <memory>

#include "gui/kit/kit.h"

namespace Screens {

class DeliverySetupScreen0 : public Core::Group {
public:
    DeliverySetupScreen0();
    ~DeliverySetupScreen0() override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// Registers the delivery-details pages in the screen table; once at
// start-up.
void RegisterDeliverySetupPages();

}  // namespace Screens
