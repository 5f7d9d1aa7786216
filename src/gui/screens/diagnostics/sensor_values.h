// The diagnostics page of the sensor board's six analog ports: each port's
// name and a square that is red while the register reports an error for the
// port, yellow while its loop current is above 4 mA and white otherwise,
// polled once a second while the page has the focus.
//
// GUI thread only.
#pragma once

#include "gui/screens/diagnostics/diag_page.h"

namespace Screens {

const Frame::Pages::Definition& SensorValuesDefinition();

class DiagScreen5 : public Diagnostics::DiagPage {
public:
    DiagScreen5();
    ~DiagScreen5() override;
};

}  // namespace Screens
