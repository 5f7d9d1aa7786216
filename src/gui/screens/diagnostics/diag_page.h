// What every diagnostics page shares: a page of the set-up page engine
// whose heading names its place in the diagnostics ring ("Diagnostics n/m",
// chosen again at every focus gain) and whose Left and Right walk the ring.
//
// The keys are Home, the error help and the main menu's F3, which closes
// the page. A page opened over the active delivery (the delivery screen's
// diagnostics key sets the device's KnownActiveDelivery) stays open while
// the delivery runs, hides F3 (the first page its F4 too) and the error help
// while no error is active, and Home returns to the delivery; a page opened
// from the menus returns home when a delivery starts. The air eliminator's
// icon shows beside the tank icon, and each row's label ends in the label
// suffix.
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "gui/kit/kit.h"
#include "gui/screens/diagnostics/diag_ring.h"
#include "gui/screens/frame/setup_page.h"

namespace Screens::Diagnostics {

// Row 0 of the pages that show the I/O board's name above their panel: the
// board name, drawn by the NLR part while the field is not legally relevant.
Frame::Pages::Row BoardNameRow();

// The definition every diagnostics page starts from: its screen number and
// construction heading, the keys, the ring's neighbours, the delivery's
// form, the air icon; a list of one row at the top (the pages with a panel
// under it) or of the standard 16 rows.
Frame::Pages::Definition RingDefinition(int32_t place, bool oneRow);

class DiagPage : public Frame::Pages::Page {
public:
    DiagPage(const Frame::Pages::Definition& def, int32_t place);
    ~DiagPage() override;

    int32_t Place() const { return place_; }
    // The heading the last focus gain chose.
    const XStringConstant* ShownHeading() const { return heading_; }

protected:
    // The engine's focus steps, then the page's own (FocusSteps), then the
    // heading.
    void OnFocusGained() override;
    void ApplyOwnTexts() override;
    // A page's own steps at a focus gain, before the heading is chosen.
    virtual void FocusSteps() { }

private:
    int32_t place_;
    const XStringConstant* heading_ = nullptr;
};

}  // namespace Screens::Diagnostics
