// Stands in for the low-power monitor (foundation/drivers/low_power_monitor.h):
// its pass does nothing yet, and the register never sleeps.
#include "foundation/drivers/low_power_monitor.h"

void sm_process() { }

bool sm_in_low_power_mode() { return false; }
