// Port assignments and port services: the service each serial, WiFi and
// Ethernet port carries (printer, host link, register network, field
// devices, tank gauge, CAN), started and stopped as the assignments say, and
// the boards' digital input, output and solenoid masks built from their
// assignment fields.
#pragma once

#include <cstdint>

// How long the serial services' shutdowns wait for their threads, in 100 ms;
// 65535 means no bound.
extern uint16_t SerialPortShutdownDelay;

// The serial port number of each port entry's number (COM0-COM4, BT0, WF0,
// WF1, ETH0, ETH1): for devices, the board link, the printer and the field
// devices, and for the host link, which takes the other Bluetooth port.
inline constexpr uint8_t QVPPortNumber[10] = {0, 1, 2, 3, 4, 6, 8, 9, 10, 11};
inline constexpr uint8_t QVPPortNumberHost[10] = {0, 1, 2, 3, 4, 7, 8, 9, 10, 11};

// Stops every port service and starts the assigned ones again, rebuilds the
// boards' masks and downloads the delivery parameters: the download's result.
// Runs on the main thread (start-up, register-state pass, screens), never
// with the field mutex held: stopping the host ports waits for their request
// threads, which take it.
uint8_t ResetPortAssignments();
// Stops every port service; the board link and its polling too unless the
// power fails, when each serial service waits at most a second for its
// threads.
void ClosePortAssignments(bool powerFail);
// Stops the services of every port as on a power failure; called once by the
// shutdown thread.
void ShutdownServices();
// Starts or stops the CAN communication as the CAN service's record says.
void SetupCAN();
