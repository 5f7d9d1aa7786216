// The diagnostics page of the I/O board's digital valve test: in
// calibration mode its F5 arms the test and starts a delivery, which shows
// the gross quantity, the flow rate and the valve's open and close times;
// while the test runs F5 ends it and the keys that would leave the page
// say that the test is in progress.
//
// GUI thread only.
#pragma once

#include "gui/screens/diagnostics/diag_page.h"

namespace Screens {

const Frame::Pages::Definition& ValveTestDefinition();

class DiagScreen6 : public Diagnostics::DiagPage {
public:
    DiagScreen6();
    ~DiagScreen6() override;
};

}  // namespace Screens
