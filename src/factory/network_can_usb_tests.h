// The network, CAN and USB tests of the factory hardware test.
#pragma once

#include <cstdint>

// Mode 2 runs the stand-alone CAN tester, which never returns; the other
// modes return 1 when at least one of the two CAN tests ran and none failed,
// else 0.
uint8_t TestCANBus(unsigned mode);
// Ten pings to the factory gateway: 1 PASS or 0 FAIL.
uint8_t TestEthernet(unsigned mode);
// The WiFi station reports the network it is associated with: 1 PASS or 0 FAIL.
uint8_t TestWiFi(unsigned mode);
// A USB stick is listed, mounted, read, unmounted and checked: 1 PASS or 0 FAIL.
uint8_t TestUSBPort(unsigned mode);
