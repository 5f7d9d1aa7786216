// The second diagnostics page: the register-state word and six bits of the
// feature word as a panel of indicators; F5 arms the smart pump's creep
// test.
//
// GUI thread only.
#pragma once

#include "gui/screens/diagnostics/diag_page.h"
#include "gui/screens/diagnostics/indicator_panel.h"

namespace Screens {

const Frame::Pages::Definition& RegisterStateDefinition();

class DiagScreen1 : public Diagnostics::DiagPage {
public:
    DiagScreen1();
    ~DiagScreen1() override;

    // Whether F5 (the creep test) is still offered: it is withdrawn for good
    // at the first focus gain that finds the smart pump service off.
    bool CreepOffered() const { return creepOffered_; }

    Views::Text Title;
    Diagnostics::IndicatorPanel Panel;

protected:
    void FocusSteps() override;
    void ApplyOwnTexts() override;

private:
    bool creepOffered_ = true;
};

}  // namespace Screens
