// Stands in for the network, CAN and USB tests (factory/network_can_usb_tests.h).
// The CAN tester (mode 2) waits for ever, as the stand-alone tester does, and
// keeps the watchdog credit up; every test run from the menu fails, since a
// test that has not run never passes.
#include "factory/network_can_usb_tests.h"

#include "foundation/stand_ins/stand_in_support.h"

uint8_t TestCANBus(unsigned mode)
{
    stand_in_trace("TestCANBus %u", mode);
    if (mode == 2)
        stand_in_wait_forever();
    return 0;
}

uint8_t TestEthernet(unsigned mode)
{
    stand_in_trace("TestEthernet %u", mode);
    return 0;
}

uint8_t TestWiFi(unsigned mode)
{
    stand_in_trace("TestWiFi %u", mode);
    return 0;
}

uint8_t TestUSBPort(unsigned mode)
{
    stand_in_trace("TestUSBPort %u", mode);
    return 0;
}
