// The screens' view of the ticket printer: its status, whether a ticket can
// be printed again, and the answer to a print paused on a printer error.
#include "gui/bridge/delivery_natives.h"

#include "delivery/printing/printer_driver.h"
#include "delivery/printing/printer_status.h"

uint8_t EWGetPrinterStatus() { return static_cast<uint8_t>(ReadPrinterStatus(false, false)); }

bool EWIsPrinterConnected() { return PrinterConnected || QVRKxNetPrinter; }

bool EWIsPauseOnPrintError() { return PauseOnError || QueuedPauseOnError; }

bool EWDeliveryTicketAvailable() { return DeliveryTicketAvailable(); }

void EWResumePrintProcess(bool continuePrint) { ResumePrintProcess(continuePrint); }
