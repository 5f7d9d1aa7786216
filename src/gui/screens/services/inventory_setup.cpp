#include "gui/screens/services/services_screens.h"

namespace Screens {

void RegisterInventoryScreens() { }

}  // namespace Screens
