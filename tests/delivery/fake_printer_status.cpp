// A printer status the test sets, in place of the stand-in with no printer.
#include "delivery/printer_status.h"

int FakePrinterStatus = 0;

uint32_t QVRKxNetStatus = 0;
bool QVRKxNetPrinter = false;
bool QVRKxNetMasterOnline = false;
bool QVRKxNetSlaveTicket = false;

int ReadPrinterStatus(bool, bool) { return FakePrinterStatus; }
