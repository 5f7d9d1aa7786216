// The analog trigger setups: the four triggers of the I/O board's analog
// input (36) and of the sensor board's analog input chosen on its setup (93),
// one row a trigger. Both are one definition with the board as its
// parameter; Ok on a trigger row starts the chain of editors over that
// trigger's fields, and each return of the focus shows the four triggers as
// the register holds them.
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

// The definitions of the two screens (the I/O board's, the sensor board's).
const Frame::Pages::Definition& AnalogTriggerDefinition();
const Frame::Pages::Definition& SDXAnalogTriggerDefinition();

}  // namespace Screens
