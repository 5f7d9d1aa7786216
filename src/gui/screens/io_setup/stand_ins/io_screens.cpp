// Stands in for the first I/O setup page (gui/screens/io_setup/io_screens.h)
// until it is built: a grey page with its name that takes no keys, traced as
// "IOScreen0" when it is made.
#include "gui/screens/io_setup/io_screens.h"

#include "gui/bridge/screen_table.h"
#include "gui/widgets/stand_ins/stand_in_page.h"

namespace Screens {

QV_STAND_IN_PAGE(IOScreen0)

void RegisterIOSetupScreens() { (void)Application::ScreenTable::Register<IOScreen0>(Application::ScreenNo::IOScreen0); }

}  // namespace Screens
