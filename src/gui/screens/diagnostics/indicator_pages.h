// The diagnostics pages of the I/O board's words: its digital inputs (with
// its analog input on a board of revision J or later), its outputs and its
// error report, each a panel of indicator squares under one row with the
// board's name.
//
// GUI thread only.
#pragma once

#include "gui/screens/diagnostics/diag_page.h"

namespace Screens {

const Frame::Pages::Definition& InputsPageDefinition();
const Frame::Pages::Definition& OutputsPageDefinition();
const Frame::Pages::Definition& BoardErrorsPageDefinition();

class DiagScreen2 : public Diagnostics::DiagPage {
public:
    DiagScreen2();
    ~DiagScreen2() override;
};

class DiagScreen3 : public Diagnostics::DiagPage {
public:
    DiagScreen3();
    ~DiagScreen3() override;
};

class DiagScreen4 : public Diagnostics::DiagPage {
public:
    DiagScreen4();
    ~DiagScreen4() override;
};

}  // namespace Screens
