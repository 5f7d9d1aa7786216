// Stands in for the tank setup (gui/screens/services/tank_setup.h) until it
// is built: a grey page with its name that takes no keys, traced as
// "TankSetupScreen" when it is made.
#include "gui/screens/services/tank_setup.h"

#include "gui/widgets/stand_ins/stand_in_page.h"

namespace Screens {

QV_STAND_IN_PAGE(TankSetupScreen)

}  // namespace Screens
