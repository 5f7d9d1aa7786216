// The log and wireless pages: the two log setup pages (77, 78), the log copy
// selection (79), the log delete page (80), the log copy page (81)
// (log_pages.h, log_folders.h), the FTP page (113, ftp_page.h) and the
// wireless pages (wireless_page.h): the Bluetooth page (111), the WiFi
// Direct page (112) and the WiFi page (unnumbered), for the network's
// operation mode 1 and the others.
#pragma once

namespace Screens {

// Registers the log and wireless pages in the screen table; once at start-up.
void RegisterLogsWirelessScreens();

// Each file's pages.
void RegisterLogSetupPages();
void RegisterLogFolderPages();
void RegisterFtpPage();
void RegisterBluetoothPage();
void RegisterWiFiDirectPage();
void RegisterWiFiPage();

}  // namespace Screens
