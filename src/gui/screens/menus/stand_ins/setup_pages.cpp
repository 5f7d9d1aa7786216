// Stands in for the first register page, the first meter page and the
// home-screen customisation (gui/screens/menus/setup_pages.h) until they are
// built: each a grey page with its name that takes no keys, traced when it
// is made:
//   RegisterScreen0 | MeterScreen0 | CustomHomeScreen
#include "gui/screens/menus/setup_pages.h"

#include "gui/bridge/screen_table.h"
#include "gui/widgets/stand_ins/stand_in_page.h"

namespace Screens {

QV_STAND_IN_PAGE(RegisterScreen0)
QV_STAND_IN_PAGE(MeterScreen0)
QV_STAND_IN_PAGE(CustomHomeScreen)

void RegisterSetupPages()
{
    using Application::ScreenTable::Register;
    namespace No = Application::ScreenNo;
    (void)Register<RegisterScreen0>(No::RegisterScreen0);
    (void)Register<MeterScreen0>(No::MeterScreen0);
    (void)Register<CustomHomeScreen>(No::CustomHomeScreen);
}

}  // namespace Screens
