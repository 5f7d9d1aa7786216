/*
 * Registers the log setup, log folder, FTP, Bluetooth, WiFi Direct and WiFi pages in turn.
 */
#include "gui/screens/logs_wireless/wireless_screens.h"

namespace Screens {

void RegisterLogsWirelessScreens()
{
    RegisterLogSetupPages();
    RegisterLogFolderPages();
    RegisterFtpPage();
    RegisterBluetoothPage();
    RegisterWiFiDirectPage();
    RegisterWiFiPage();
}

}  // namespace Screens
