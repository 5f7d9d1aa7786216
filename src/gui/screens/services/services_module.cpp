/*
 * Passes one registration call on to each service module in turn.
 */
#include "gui/screens/services/services_screens.h"

namespace Screens {

void RegisterServiceScreens()
{
    // Covers the register network setup too.
    RegisterServicesPages();
    RegisterSensorSetups();
    RegisterWasteOilSetup();
    RegisterTankSetup();
    RegisterTankLevelScreen();
    RegisterInventoryScreens();
}

}  // namespace Screens
