// The ticket printer driver and its job queue: started on the port with the
// printer service by the port assignments, stopped with them.
#pragma once

#include <cstdint>

// Set while a port entry carries the printer service.
extern bool PrinterConnected;

// Starts the driver on the printer port when it is not running; the result of
// persisting the I/O-board record.
uint8_t SetupPrinter();
// Stops the driver's threads and closes its port, waiting for each thread at
// most SerialPortShutdownDelay steps of 100 ms.
uint8_t ShutdownPrinter();
