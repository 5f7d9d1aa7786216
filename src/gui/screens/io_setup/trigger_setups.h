// The analog trigger setups: the four triggers of the I/O board's analog
// input (36) and of the sensor board's analog input chosen on its setup (93).
//
// GUI thread only.
#pragma once

#include "gui/kit/kit.h"
#include "gui/screens/frame/setup_page.h"

namespace Screens {

class AnalogTriggerSetup : public Frame::Pages::Page {
public:
    AnalogTriggerSetup();
    ~AnalogTriggerSetup() override;
};

class SDXAnalogTriggerSetup : public Frame::Pages::Page {
public:
    SDXAnalogTriggerSetup();
    ~SDXAnalogTriggerSetup() override;
};

}  // namespace Screens
