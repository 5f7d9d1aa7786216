// Stands in for the software-update page (gui/screens/calibration/update_pages.h)
// until it is built: a grey page with its name that takes no keys, traced
// when it is made:
//   SecurityScreen4
#include "gui/screens/calibration/security_screens.h"

#include "gui/bridge/screen_table.h"

#include "gui/widgets/stand_ins/stand_in_page.h"

namespace Screens {

QV_STAND_IN_PAGE(SecurityScreen4)

void RegisterUpdatePages()
{
    (void)Application::ScreenTable::Register<SecurityScreen4>(Application::ScreenNo::SecurityScreen4);
}

}  // namespace Screens
