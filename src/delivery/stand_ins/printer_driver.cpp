// Stands in for the printer driver (delivery/printer_driver.h): no printer is
// connected, no driver runs and no job queue is open.
#include "delivery/printer_driver.h"

bool PrinterConnected = false;
bool PRNInstalled = false;
qv_message_handle_t* PrinterQueueMH = nullptr;
