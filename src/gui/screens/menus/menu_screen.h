// The main menu screen.
#pragma once

#include "gui/kit/kit.h"

namespace Screens {

class MenuScreen : public Core::Group {
public:
    MenuScreen();
    ~MenuScreen() override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// Registers the main menu and the setup menu in the screen table; once at
// start-up.
void RegisterMenuScreens();

}  // namespace Screens
