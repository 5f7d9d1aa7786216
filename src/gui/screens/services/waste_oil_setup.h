// The waste-oil setup: the interlock input of the recovery service and its
// threshold.
//
// Opened over the services page (F5 on the recovery service's row while the
// service is on); it has no screen number. Row 0 shows the interlock's board
// and the input on it, and Ok there runs the board's list editor, which goes
// on to the input's list for any board but none. Row 1 is the threshold in
// the volume unit. Every focus gain reads the three fields again, so the
// rows show what the register holds, also after an editor or another path
// changed it. F3 closes the setup and puts nothing back; Left and Right do
// nothing.
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "gui/kit/kit.h"
#include "gui/screens/frame/setup_page.h"

namespace Screens {

namespace WasteOilRows {
constexpr int32_t kInterlock = 0;
constexpr int32_t kThreshold = 1;
constexpr int32_t kCount = 16;
}  // namespace WasteOilRows

// The setup's definition, for the checks that walk them.
const Frame::Pages::Definition& WasteOilSetupDefinition();

class WasteOilSetup : public Frame::Pages::Page {
public:
    WasteOilSetup();
    ~WasteOilSetup() override;
};

}  // namespace Screens
