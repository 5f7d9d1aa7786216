// Stands in for the CAN tester (factory/network_can_usb_tests.h): in every
// mode it waits for ever, as the stand-alone tester does, and keeps the
// watchdog credit up.
#include "factory/network_can_usb_tests.h"

#include "foundation/stand_ins/stand_in_support.h"

uint8_t TestCANBus(unsigned mode)
{
    stand_in_trace("TestCANBus %u", mode);
    stand_in_wait_forever();
}
