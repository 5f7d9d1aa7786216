// Stands in for the low-power monitor (foundation/drivers/low_power_monitor.h):
// its pass does nothing yet.
#include "foundation/drivers/low_power_monitor.h"

void sm_process() { }
