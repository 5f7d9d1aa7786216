// Stands in for the printer driver (delivery/printer_driver.h): no printer is
// driven. The start and the stop are traced, the stop with the bound its
// threads would be given, so the port services' order can be checked from
// outside.
#include "delivery/printer_driver.h"

#include "foundation/stand_ins/stand_in_support.h"
#include "link/services/port_services.h"

bool PrinterConnected = false;

uint8_t SetupPrinter()
{
    stand_in_trace("SetupPrinter");
    return 0;
}

uint8_t ShutdownPrinter()
{
    stand_in_trace("ShutdownPrinter %u", unsigned(SerialPortShutdownDelay));
    return 0;
}
