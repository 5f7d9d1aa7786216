// Stands in for the printer status and print requests
// (delivery/printer_status.h): there is no printer, local or on the register
// network, so no status bit is set, the network print word stays 0, and a
// text to print is traced and dropped. No ticket can be reprinted, nothing is
// paused to answer, and a log printout finds no printer to go to.
#include "delivery/printer_status.h"

#include "foundation/stand_ins/stand_in_support.h"

uint32_t QVRKxNetStatus = 0;
bool QVRKxNetPrinter = false;
bool QVRKxNetMasterOnline = false;
bool QVRKxNetSlaveTicket = false;
std::atomic<uint8_t> QVRKxNetPRNStatus{0x60};

int ReadPrinterStatus(bool, bool) { return 0; }

uint8_t PrintUserText(const char*, uint32_t textSize, bool)
{
    stand_in_trace("PrintUserText %u", unsigned(textSize));
    return 0;
}

bool DeliveryTicketAvailable() { return false; }

void ResumePrintProcess(bool continuePrint) { stand_in_trace("ResumePrintProcess %d", int(continuePrint)); }

uint8_t PrintLogData()
{
    stand_in_trace("PrintLogData");
    return 0;
}
