// The serial ports page (67) and the network ports page (68), the first two
// pages of the I/O ring.
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "gui/kit/kit.h"
#include "gui/screens/frame/setup_page.h"

namespace Screens {

class IOScreen0 : public Frame::Pages::Page {
public:
    IOScreen0();
    ~IOScreen0() override;
};

class IOScreen1 : public Frame::Pages::Page {
public:
    IOScreen1();
    ~IOScreen1() override;

    // The WiFi operation mode put back when the page is left: the mode found
    // when the page was made, then the last one applied; -1 while unknown.
    int32_t WiFiMode = -1;
};

}  // namespace Screens
