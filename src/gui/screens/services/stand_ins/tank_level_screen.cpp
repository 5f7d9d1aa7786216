// Stands in for the tank-level screen (gui/screens/services/tank_level_screen.h)
// until it is built: a grey page with its name that takes no keys, traced as
// "TankLevelScreen" when it is made. Registers it with the first services
// page's stand-in (services_pages.cpp).
#include "gui/screens/services/tank_level_screen.h"

#include "gui/bridge/screen_table.h"
#include "gui/screens/services/services_pages.h"
#include "gui/widgets/stand_ins/stand_in_page.h"

namespace Screens {

QV_STAND_IN_PAGE(TankLevelScreen)

void RegisterServiceScreens()
{
    using namespace Application;
    (void)ScreenTable::Register<TankLevelScreen>(ScreenNo::TankLevelScreen);
    (void)ScreenTable::Register<ServicesScreen0>(ScreenNo::ServicesScreen0);
}

}  // namespace Screens
