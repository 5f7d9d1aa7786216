// The printer driver's state, the printer status and the register-network
// print state as a test sets them, in place of the stand-ins with no printer
// anywhere.
#include "tests/delivery/tickets/ticket_printer_fakes.h"
#include "delivery/printing/printer_driver.h"
#include "delivery/printing/printer_status.h"

int FakeTicketPrinterStatus = 0;

bool PrinterConnected = false;
std::atomic<bool> PRNInstalled{false};
qv_message_handle_t* PrinterQueueMH = nullptr;
bool QueuePrinterJob(const PrinterMessage& job)
{
    return PrinterQueueMH != nullptr && qv_message_trysend(PrinterQueueMH, &job, sizeof job);
}

uint32_t QVRKxNetStatus = 0;
bool QVRKxNetPrinter = false;
bool QVRKxNetMasterOnline = false;
bool QVRKxNetSlaveTicket = false;

int ReadPrinterStatus(bool, bool) { return FakeTicketPrinterStatus; }
