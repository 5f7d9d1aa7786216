// Stands in for the wireless monitor link (connectivity/wireless_monitor.h):
// no helper program is started.
#include "connectivity/wireless_monitor.h"

#include "foundation/stand_ins/stand_in_support.h"

void SetupWireless() { stand_in_trace("SetupWireless"); }
