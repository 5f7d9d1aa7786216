// The main menu (82): the way from the ready screen to the tank inventory,
// the delivery details, the wireless pages, the transaction data, the
// diagnostics and the setup menu, with the keys for the end of the shift,
// the brightness and the day or night look. Its row of the tank inventory
// shows only while that service is activated. A protected main menu asks
// for the user key when it is entered (menu-access protection 1).
//
// GUI thread only.
#pragma once

#include "gui/screens/menus/menu_frame.h"

namespace Screens {

class MenuScreen : public Menus::Menu {
public:
    MenuScreen();
    ~MenuScreen() override;

protected:
    void BeforeObservers() override;
};

// Registers the main menu and the setup menu in the screen table; once at
// start-up.
void RegisterMenuScreens();

}  // namespace Screens
