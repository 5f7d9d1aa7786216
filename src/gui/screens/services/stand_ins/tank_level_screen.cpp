// Stand in for the tank-level screen (gui/screens/services/tank_level_screen.h)
// and the tank setup (tank_setup.h) until they are built: grey pages with
// their names that take no keys, traced as "TankLevelScreen" and
// "TankSetupScreen" when they are made.
#include "gui/bridge/screen_table.h"
#include "gui/screens/services/services_screens.h"
#include "gui/widgets/stand_ins/stand_in_page.h"

namespace Screens {

QV_STAND_IN_PAGE(TankLevelScreen)
QV_STAND_IN_PAGE(TankSetupScreen)

void RegisterTankScreens()
{
    using namespace Application;
    (void)ScreenTable::Register<TankLevelScreen>(ScreenNo::TankLevelScreen);
    (void)ScreenTable::RegisterUnnumbered<TankSetupScreen>(ScreenNo::TankSetupScreenAfter);
}

}  // namespace Screens
