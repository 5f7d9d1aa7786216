#include "gui/screens/services/services_screens.h"

namespace Screens {

void RegisterServiceScreens()
{
    RegisterServicesPages();
    RegisterSensorSetups();
    RegisterWasteOilSetup();
    RegisterTankScreens();
}

}  // namespace Screens
