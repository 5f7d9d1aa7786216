// Fakes of the bridge's neighbours.
#include "tests/gui/bridge/bridge_fakes.h"

#include "foundation/drivers/low_power_monitor.h"

namespace bridgefake {

bool LowPower = false;

}  // namespace bridgefake

void sm_process() { }

bool sm_in_low_power_mode() { return bridgefake::LowPower; }
