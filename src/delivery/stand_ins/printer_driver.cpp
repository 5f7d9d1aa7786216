// Stands in for the printer driver (delivery/printer_driver.h): no printer is
// connected.
#include "delivery/printer_driver.h"

bool PrinterConnected = false;
