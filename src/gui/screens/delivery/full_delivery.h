// The large-digit delivery screen: the running delivery's quantity in the
// largest digits the display holds.
#pragma once

#include "gui/kit/kit.h"

namespace Screens {

class FullDelivery : public Core::Group {
public:
    FullDelivery();
    ~FullDelivery() override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace Screens
