// The diagnostics page that opens the log viewer: the log to view (the
// message, water detector, smart pump or differential-pressure log) and,
// for the message log, a category and a date and time range; F5 opens the
// viewer on that choice and F4 the log setup pages.
//
// GUI thread only.
#pragma once

#include "gui/screens/diagnostics/diag_page.h"

namespace Screens {

const Frame::Pages::Definition& MessageLogPageDefinition();

class DiagScreen7 : public Diagnostics::DiagPage {
public:
    DiagScreen7();
    ~DiagScreen7() override;
};

}  // namespace Screens
