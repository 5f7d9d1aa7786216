// The printer driver's start and stop as the wireless tests see them: no
// printer is driven; each call is traced in the stand-ins' trace, the stop
// with the bound its threads would be given, so the order of the calls can
// be checked from outside.
#include "delivery/printing/printer_driver.h"

#include "foundation/stand_ins/stand_in_support.h"
#include "link/services/port_services.h"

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
