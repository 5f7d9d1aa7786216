// The 900 MHz radio and Bluetooth tests of the factory hardware test, which
// no menu item offers, with the routines that power the two modules up.
#pragma once

#include "factory/factory_test_support.h"
#include "foundation/drivers/serial_driver.h"

#include <cstddef>
#include <cstdint>

// Powers the radio up and puts it into AT command mode: it must answer the
// default configuration, its serial number and its neighbours. 1 PASS or
// 0 FAIL, after the result pause.
uint8_t Test900MHzRadio(unsigned mode);
// hci0 runs, has an address and finds a device nearby: 1 PASS or 0 FAIL,
// after the result pause. The adapter is not enabled here.
uint8_t TestBluetooth(unsigned mode);

// Exports the radio's power (GPIO 145) and reset (GPIO 141) lines, holds the
// radio off and in reset for 1 s, then powers it and releases the reset.
// Returns 1; a GPIO file that cannot be opened ends the process (status 1).
int radio_enable_and_reset();
// Port 5 at 9600 8N1: command mode, default configuration written, serial
// number read, neighbours found. 1 when every answer came, else 0.
int radio_configure_and_neighbor_query();
// Reads one answer of at most buffer_len - 1 bytes: it ends at the first
// carriage return (not kept), when buffer_len - 1 bytes came, or when
// nothing came for timeout_usec. Shown as "<< %s\n\r"; returns its length.
unsigned receive_response(serial_port_handle_struct* handle, char* buffer, size_t buffer_len, long timeout_usec);

// Exports the Bluetooth module's enable line (GPIO 178), holds it off for 1 s,
// then enables the module. Returns 1; a GPIO file that cannot be opened ends
// the process (status 1).
int bluetooth_hardware_enable();

// The Bluetooth shell steps: true when the step passed.
bool StartBluetoothService();
bool StartHCIDevice();
bool QueryHCIDeviceStatus();
bool QueryHCIDeviceID();
bool PerformHCIDeviceScan();

namespace factory {

// The radio's serial port (9600 8N1, no handshake).
inline constexpr unsigned kRadioPort = 5;

extern const ShellStep kStartBluetoothServiceStep;
extern const ShellStep kStartHCIDeviceStep;
extern const ShellStep kQueryHCIDeviceStatusStep;
extern const ShellStep kQueryHCIDeviceIDStep;
extern const ShellStep kPerformHCIDeviceScanStep;
// True when a line of hcitool's output holds a device address.
bool names_a_device(const char* line);

}  // namespace factory
