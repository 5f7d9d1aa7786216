// The ticket printer driver: the printer on the port that carries the printer
// service, its job queue and threads.
#pragma once

#include <cstdint>

// Set while a ticket printer is connected to this register.
extern bool PrinterConnected;

// Installs the driver when a printer port is assigned; 0, or 50 when the
// I/O-board record is damaged.
uint8_t SetupPrinter();
// Stops the driver's threads and closes its port; returns as SetupPrinter.
uint8_t ShutdownPrinter();
