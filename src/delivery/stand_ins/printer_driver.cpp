// Stands in for the ticket printer driver (delivery/printer_driver.h): no
// printer is installed or connected, so there is nothing to start or stop.
#include "delivery/printer_driver.h"

#include "foundation/stand_ins/stand_in_support.h"

bool PrinterConnected = false;

uint8_t SetupPrinter()
{
    stand_in_trace("SetupPrinter");
    return 0;
}

uint8_t ShutdownPrinter()
{
    stand_in_trace("ShutdownPrinter");
    return 0;
}
