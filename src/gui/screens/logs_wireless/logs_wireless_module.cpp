#include "gui/screens/logs_wireless/wireless_screens.h"

namespace Screens {

void RegisterLogsWirelessScreens()
{
    RegisterLogSetupPages();
    RegisterLogFolderPages();
    RegisterFtpPage();
    RegisterWirelessStandIns();
}

}  // namespace Screens
