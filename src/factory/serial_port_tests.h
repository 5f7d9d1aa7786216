// The serial-port loop-back tests, the interface-board terminal and the
// programming of the FTDI converter's EEPROM, of the factory hardware test.
#pragma once

#include <cstdint>

// 1 when all three loop-back tests passed, else 0.
uint8_t TestSerialPorts(unsigned mode);
// The result the interface board reported: 0, 1, or 2 when it reported none
// or its port could not be opened.
uint8_t TestTerminal(unsigned mode);
// 1 PASS or 0 FAIL.
uint8_t UpdateFTDIEEPROMConfiguration(unsigned mode);
