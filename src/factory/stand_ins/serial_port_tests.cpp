// Stands in for the serial-port, terminal and FTDI tests
// (factory/serial_port_tests.h): each fails, since a test that has not run
// never passes.
#include "factory/serial_port_tests.h"

#include "foundation/stand_ins/stand_in_support.h"

uint8_t TestSerialPorts(unsigned mode)
{
    stand_in_trace("TestSerialPorts %u", mode);
    return 0;
}

uint8_t TestTerminal(unsigned mode)
{
    stand_in_trace("TestTerminal %u", mode);
    return 0;
}

uint8_t UpdateFTDIEEPROMConfiguration(unsigned mode)
{
    stand_in_trace("UpdateFTDIEEPROMConfiguration %u", mode);
    return 0;
}
