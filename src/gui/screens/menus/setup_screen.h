// The setup menu (106): the way to the register, meter, calibration,
// security and I/O setup pages and the home-screen customisation; F3 returns
// to the main menu. A protected setup menu asks for the user key each time it
// is entered from the main menu (menu-access protection 2). The board update
// after a software upgrade also leaves the operator on it, under the security
// pages.
//
// GUI thread only.
#pragma once

#include "gui/screens/menus/menu_frame.h"

namespace Screens {

class SetupScreen : public Menus::Menu {
public:
    SetupScreen();
    ~SetupScreen() override;
};

}  // namespace Screens
