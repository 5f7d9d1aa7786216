// Stands in for the setup menu (gui/screens/menus/setup_screen.h) until it is
// built: a grey page with its name that takes no keys, traced as
// "SetupScreen" when it is made.
#include "gui/screens/menus/setup_screen.h"

#include "gui/widgets/stand_ins/stand_in_page.h"

namespace Screens {

QV_STAND_IN_PAGE(SetupScreen)

}  // namespace Screens
