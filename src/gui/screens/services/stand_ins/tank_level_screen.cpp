// Stands in for the tank-level screen (gui/screens/services/tank_level_screen.h)
// until it is built: a grey page with its name that takes no keys, traced as
// "TankLevelScreen" when it is made.
#include "gui/screens/services/tank_level_screen.h"

#include "gui/widgets/stand_ins/stand_in_page.h"

namespace Screens {

QV_STAND_IN_PAGE(TankLevelScreen)

}  // namespace Screens
