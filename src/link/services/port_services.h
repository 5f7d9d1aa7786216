// Port assignments and port services: the service each serial, WiFi and
// Ethernet port carries (printer, host link, register network, field
// devices, tank gauge, CAN), started and stopped as the assignments say.
#pragma once

#include <cstdint>

// How long the serial services' shutdowns wait for their threads, in 100 ms;
// 65535 means no bound.
extern uint16_t SerialPortShutdownDelay;

// Stops every port service and starts the assigned ones again; the result of
// the final parameter download.
uint8_t ResetPortAssignments();
// Stops the services of every port; called once by the shutdown thread.
void ShutdownServices();
