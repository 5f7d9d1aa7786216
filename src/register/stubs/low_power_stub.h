// Stand-in for the low-power monitor, whose pass the main loop runs after
// the register-state pass. To be replaced by src/foundation/drivers.
#pragma once

// One pass of the low-power monitor.
void sm_process();
