// Stands in for the printer status and print requests
// (delivery/printer_status.h): there is no printer, local or on the register
// network, so the status has no bit set and the network print word stays 0.
#include "delivery/printer_status.h"

uint32_t QVRKxNetStatus = 0;
bool QVRKxNetPrinter = false;

int ReadPrinterStatus(bool, bool) { return 0; }
