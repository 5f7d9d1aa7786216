// The tank setup: the truck's tanks, their names, capacities and level
// inputs.
#pragma once

#include <memory>

#include "gui/kit/kit.h"

namespace Screens {

class TankSetupScreen : public Core::Group {
public:
    TankSetupScreen();
    ~TankSetupScreen() override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace Screens
