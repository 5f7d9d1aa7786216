// The first diagnostics page: the I/O board's identity and counters and the
// register's calibration bookkeeping; F4 prints the diagnostics ticket, F5
// opens the about screen.
//
// GUI thread only.
#pragma once

#include "gui/screens/diagnostics/diag_page.h"

namespace Screens {

const Frame::Pages::Definition& BoardInformationDefinition();

class DiagScreen0 : public Diagnostics::DiagPage {
public:
    DiagScreen0();
    ~DiagScreen0() override;
};

}  // namespace Screens
