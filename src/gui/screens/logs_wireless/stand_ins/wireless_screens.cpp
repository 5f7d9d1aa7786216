// Stands in for the wireless pages (gui/screens/logs_wireless/wireless_screens.h)
// until they are built: each a grey page with its name that takes no keys,
// traced when it is made:
//   WirelessScreen1 | WirelessScreen2 | WirelessScreen4
#include "gui/screens/logs_wireless/wireless_screens.h"

#include "gui/bridge/screen_table.h"
#include "gui/widgets/stand_ins/stand_in_page.h"

namespace Screens {

QV_STAND_IN_PAGE(WirelessScreen1)
QV_STAND_IN_PAGE(WirelessScreen2)
QV_STAND_IN_PAGE(WirelessScreen4)

void RegisterWirelessStandIns()
{
    using namespace Application::ScreenTable;
    namespace No = Application::ScreenNo;
    (void)Register<WirelessScreen1>(No::WirelessScreen1);
    (void)Register<WirelessScreen2>(No::WirelessScreen2);
    (void)RegisterUnnumbered<WirelessScreen4>(No::WirelessScreen4After);
}

}  // namespace Screens
