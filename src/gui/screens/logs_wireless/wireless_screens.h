// The log and wireless pages: the two log setup pages (77, 78), the log copy
// selection (79), the log delete page (80), the log copy page (81)
// (log_pages.h, log_folders.h), the FTP page (113, ftp_page.h) and the
// wireless pages the main menu's wireless row opens: the Bluetooth page (1)
// and the WiFi pages (2, and 4 for the network's operation modes 0 and 2).
#pragma once

#include <memory>

#include "gui/kit/kit.h"

namespace Screens {

class WirelessScreen1 : public Core::Group {
public:
    WirelessScreen1();
    ~WirelessScreen1() override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

class WirelessScreen2 : public Core::Group {
public:
    WirelessScreen2();
    ~WirelessScreen2() override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

class WirelessScreen4 : public Core::Group {
public:
    WirelessScreen4();
    ~WirelessScreen4() override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// Registers the log and wireless pages in the screen table; once at start-up.
void RegisterLogsWirelessScreens();

// Each file's pages.
void RegisterLogSetupPages();
void RegisterLogFolderPages();
void RegisterFtpPage();
// The pages not built yet (stand-ins).
void RegisterWirelessStandIns();

}  // namespace Screens
