// Stands in for the printer status and print requests
// (delivery/printer_status.h): there is no printer, local or on the register
// network, so no status bit is set, the network print word stays 0, and a
// text to print is traced and dropped.
#include "delivery/printer_status.h"

#include "foundation/stand_ins/stand_in_support.h"

uint32_t QVRKxNetStatus = 0;
bool QVRKxNetPrinter = false;

int ReadPrinterStatus(bool, bool) { return 0; }

uint8_t PrintUserText(const char*, uint32_t textSize, bool)
{
    stand_in_trace("PrintUserText %u", unsigned(textSize));
    return 0;
}
