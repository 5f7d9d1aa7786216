#include "gui/bridge/screen_table.h"
#include "gui/screens/services/services_screens.h"

namespace Screens {

void RegisterTankSetup()
{
    (void)Application::ScreenTable::RegisterUnnumbered<TankSetupScreen>(Application::ScreenNo::TankSetupScreenAfter);
}

}  // namespace Screens
