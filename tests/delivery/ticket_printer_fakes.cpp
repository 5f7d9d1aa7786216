// The printer status and the register-network print state as a test sets
// them, in place of the stand-in with no printer anywhere.
#include "tests/delivery/ticket_printer_fakes.h"
#include "delivery/printer_status.h"

int FakeTicketPrinterStatus = 0;

uint32_t QVRKxNetStatus = 0;
bool QVRKxNetPrinter = false;
bool QVRKxNetMasterOnline = false;
bool QVRKxNetSlaveTicket = false;

int ReadPrinterStatus(bool, bool) { return FakeTicketPrinterStatus; }
