// The network, CAN and USB tests of the factory hardware test.
#pragma once

#include <cstdint>

// Mode 2 runs the stand-alone CAN tester, which never returns; the other
// modes return 1 when at least one of the two CAN tests ran and none failed,
// else 0.
uint8_t TestCANBus(unsigned mode);
