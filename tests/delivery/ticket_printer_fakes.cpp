// The printer driver's state, the printer status and the register-network
// print state as a test sets them, in place of the stand-ins with no printer
// anywhere.
#include "tests/delivery/ticket_printer_fakes.h"
#include "delivery/printer_driver.h"
#include "delivery/printer_status.h"

int FakeTicketPrinterStatus = 0;

bool PrinterConnected = false;
bool PRNInstalled = false;
qv_message_handle_t* PrinterQueueMH = nullptr;

uint32_t QVRKxNetStatus = 0;
bool QVRKxNetPrinter = false;
bool QVRKxNetMasterOnline = false;
bool QVRKxNetSlaveTicket = false;

int ReadPrinterStatus(bool, bool) { return FakeTicketPrinterStatus; }
