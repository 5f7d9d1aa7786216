// The detailed active-delivery screen: the running delivery's quantities,
// and the keys that stop, resume and end it.
#pragma once

#include "gui/kit/kit.h"

namespace Screens {

class DetailedPumpAndPrintDelivery : public Core::Group {
public:
    DetailedPumpAndPrintDelivery();
    ~DetailedPumpAndPrintDelivery() override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace Screens
