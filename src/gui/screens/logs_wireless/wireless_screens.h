// The wireless pages the main menu's wireless row opens: the Bluetooth page
// (1), the WiFi pages (2, and 4 for the network's operation modes 0 and 2)
// and the FTP page (3).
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

class WirelessScreen3 : public Core::Group {
public:
    WirelessScreen3();
    ~WirelessScreen3() override;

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

}  // namespace Screens
