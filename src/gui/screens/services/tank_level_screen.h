// The tank level screen: the inventory view of the register. The configured
// tanks (at most twelve) as level gauges, four to a page; the soft key under
// a gauge opens the inventory setup of its tank.
//
// A page of gauges on the page engine, without a list. Page p shows the
// tanks 4p to 4p + 3 that exist, in the gauges over F1, F2, F4 and F5; F3
// closes the page (OK in its place when no tank is set up), and so does Ok.
// Left and Right replace the page by its neighbour while the arrow on that
// side shows; the page index lives only in the page object. The gauges are
// registered with the device, and so refreshed by its fast poll passes, only
// while the page has the focus; each focus gain reads the shown tanks again.
// A delivery that is or becomes active closes the page.
//
// GUI thread only.
#pragma once

#include <array>
#include <cstdint>

#include "gui/kit/kit.h"
#include "gui/screens/frame/setup_page.h"
#include "gui/widgets/field_widgets.h"

namespace Screens {

namespace TankLevel {
constexpr int32_t kGauges = 4;
constexpr int32_t kTanks = 12;
}  // namespace TankLevel

// The screen's definition, for the checks that walk them.
const Frame::Pages::Definition& TankLevelScreenDefinition();

class TankLevelScreen : public Frame::Pages::Page {
public:
    TankLevelScreen();
    ~TankLevelScreen() override;

    // The page index: tanks 4 x TankScreenIndex on; set by whoever makes the
    // page, before it is loaded.
    uint8_t TankScreenIndex = 0;
    // The gauges shown by the last focus gain (the first that many).
    int32_t ShownGauges = 0;

    // The column separators and the text of a register without tanks.
    std::array<Views::Line, TankLevel::kGauges> DivideLines;
    Views::Text SetupTanksInfo;

protected:
    // The heading and F3's label follow the number of tanks.
    void ApplyOwnTexts() override;
};

}  // namespace Screens
