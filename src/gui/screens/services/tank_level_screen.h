// The tank-level (inventory) screen: the gauges of the truck's tanks.
#pragma once

#include <memory>

#include "gui/kit/kit.h"

namespace Screens {

class TankLevelScreen : public Core::Group {
public:
    TankLevelScreen();
    ~TankLevelScreen() override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace Screens
