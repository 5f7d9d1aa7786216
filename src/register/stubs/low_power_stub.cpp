// Stand-in for the low-power monitor: its pass does nothing yet.
#include "register/stubs/low_power_stub.h"

void sm_process() {}
