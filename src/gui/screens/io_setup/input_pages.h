// The inputs pages of the I/O ring: the I/O board's inputs (69), the sensor
// board's inputs (71) and the sensor board's analog inputs (73).
//
// GUI thread only.
#pragma once

#include "gui/kit/kit.h"
#include "gui/screens/frame/setup_page.h"

namespace Screens {

class IOScreen2 : public Frame::Pages::Page {
public:
    IOScreen2();
    ~IOScreen2() override;
};

class IOScreen4 : public Frame::Pages::Page {
public:
    IOScreen4();
    ~IOScreen4() override;
};

class IOScreen6 : public Frame::Pages::Page {
public:
    IOScreen6();
    ~IOScreen6() override;
};

}  // namespace Screens
