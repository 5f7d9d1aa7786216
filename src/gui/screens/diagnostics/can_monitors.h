// The diagnostics pages of the register's CAN traffic: the received and the
// transmitted messages, one row per message kind of the CAN manager's
// tables with the last frame's identifier, type, status, time, count, length
// and data, one table row refreshed every 100 ms while the page has the
// focus. The two are one page over the two tables.
//
// GUI thread only.
#pragma once

#include "gui/screens/diagnostics/diag_page.h"

namespace Screens {

const Frame::Pages::Definition& CanReceiveDefinition();
const Frame::Pages::Definition& CanTransmitDefinition();

class DiagScreen8 : public Diagnostics::DiagPage {
public:
    DiagScreen8();
    ~DiagScreen8() override;
};

class DiagScreen9 : public Diagnostics::DiagPage {
public:
    DiagScreen9();
    ~DiagScreen9() override;
};

}  // namespace Screens
