// The ticket printer driver and its job queue.
#pragma once

// Set while a ticket printer is connected to this register.
extern bool PrinterConnected;
