// The serial-port loop-back tests, the interface-board terminal and the
// programming of the FTDI converter's EEPROM, of the factory hardware test.
#pragma once

#include "factory/factory_test_support.h"
#include "foundation/drivers/serial_driver.h"

#include <cstdint>

// 1 when all three loop-back tests passed, else 0.
uint8_t TestSerialPorts(unsigned mode);
// The loop-back tests of one port pair, with a loop-back cable between the
// two ports: blocks of 512 bytes go both ways until Backspace. 1 PASS (more
// than 200 blocks and no error), 0 FAIL, also when a port cannot be opened:
// a pair that could not be tested shows FAIL, never the blank of one not run.
// The RS-232 variant drives RTS around every block and waits for the other
// port's CTS.
uint8_t hardware_serial_rs232_test(unsigned com_port1, unsigned com_port2, serial_baud_rate_enum baud_rate,
                                   const char* screen_title, unsigned mode);
uint8_t hardware_serial_rs485_test(unsigned com_port1, unsigned com_port2, serial_baud_rate_enum baud_rate,
                                   const char* screen_title, unsigned mode);
// The result the interface board reported: 0, 1, or 2 when it reported
// none. 0 when its port could not be opened.
uint8_t TestTerminal(unsigned mode);
// 1 PASS or 0 FAIL.
uint8_t UpdateFTDIEEPROMConfiguration(unsigned mode);
// The shell step that programs the converter's EEPROM; true when the tool
// reported the device closed without an error.
bool run_ftdi_eeprom_configuration_script();

namespace factory {

// The FTDI step: the tool is judged by its last report alone.
extern const ShellStep kFtdiEepromStep;

// The blocks one loop-back pass moved and the errors it found in each
// direction (port 1 to port 2, port 2 to port 1); a pass adds to them.
struct LoopbackCounts {
    unsigned packets;
    unsigned errors1;
    unsigned errors2;
};

// The 512-byte block of the loop-back test: byte i is i modulo 255.
inline constexpr unsigned kLoopbackBlockSize = 512;

// One pass of the loop-back test: a block from p1 to p2, then one from p2 to
// p1, each after draining what waits at the receiving port and, for RS-232,
// with RTS raised on both ports (each waiting up to 1 s for the other's CTS)
// and lowered again after it. A block that does not arrive whole within
// 500 ms of its last byte, or arrives changed, counts one error and costs a
// pause of 1 s. Every wait renews the watchdog credit.
void loopback_pass(serial_port_handle_struct* p1, serial_port_handle_struct* p2, bool rs232, LoopbackCounts* counts);

}  // namespace factory
