// The second diagnostics page: the register-state word and six bits of the
// feature word as a panel of indicators; F5 arms the smart pump's creep
// test.
//
// GUI thread only.
#pragma once

#include "gui/screens/diagnostics/diag_page.h"

namespace Screens {

const Frame::Pages::Definition& RegisterStateDefinition();

class DiagScreen1 : public Diagnostics::DiagPage {
public:
    DiagScreen1();
    ~DiagScreen1() override;
};

}  // namespace Screens
