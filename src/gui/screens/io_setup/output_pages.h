// The outputs pages of the I/O ring, the I/O board's (70) and the sensor
// board's (72), and the deadman setups of an output of either board (47, and
// the sensor board's, which has no number).
//
// GUI thread only.
#pragma once

#include <array>

#include "gui/kit/kit.h"
#include "gui/screens/frame/setup_page.h"

namespace Screens {

class IOScreen3 : public Frame::Pages::Page {
public:
    IOScreen3();
    ~IOScreen3() override;

    // The alarm each digital output shows instead of its function (empty:
    // none), found once when the page is made.
    std::array<XString, 6> AnalogAlarms;
};

class IOScreen5 : public Frame::Pages::Page {
public:
    IOScreen5();
    ~IOScreen5() override;

    std::array<XString, 4> AnalogAlarms;
};

class DeadmanSetup : public Frame::Pages::Page {
public:
    DeadmanSetup();
    ~DeadmanSetup() override;
};

class SDXDeadmanSetup : public Frame::Pages::Page {
public:
    SDXDeadmanSetup();
    ~SDXDeadmanSetup() override;
};

}  // namespace Screens
