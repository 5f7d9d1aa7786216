// Fakes of the bridge's neighbours for its tests: the low-power monitor's
// state is set by the test.
#pragma once

namespace bridgefake {

// What sm_in_low_power_mode answers.
extern bool LowPower;

}  // namespace bridgefake
