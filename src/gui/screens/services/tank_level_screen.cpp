#include "gui/bridge/screen_table.h"
#include "gui/screens/services/services_screens.h"

namespace Screens {

void RegisterTankLevelScreen()
{
    (void)Application::ScreenTable::Register<TankLevelScreen>(Application::ScreenNo::TankLevelScreen);
}

}  // namespace Screens
