// The tank-level (inventory) screen: the gauges of the truck's tanks.
#pragma once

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

// Registers the service screens in the screen table; once at start-up.
void RegisterServiceScreens();

}  // namespace Screens
