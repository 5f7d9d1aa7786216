// Stands in for the security page (gui/screens/calibration/security_page.h)
// until it is built: a grey page with its name that takes no keys, traced as
// "SecurityScreen0" when it is made.
#include "gui/screens/calibration/security_page.h"

#include "gui/bridge/screen_table.h"
#include "gui/screens/calibration/security_screens.h"
#include "gui/widgets/stand_ins/stand_in_page.h"

namespace Screens {

QV_STAND_IN_PAGE(SecurityScreen0)

void RegisterSecurityPages()
{
    (void)Application::ScreenTable::Register<SecurityScreen0>(Application::ScreenNo::SecurityScreen0);
}

}  // namespace Screens
