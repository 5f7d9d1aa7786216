// The printer as delivery control's tests have it: a printer status the test
// sets, and no printer driver, calibration ticket or log printout, in place
// of the register's printer modules.
#include "delivery/printing/printer_driver.h"
#include "delivery/printing/printer_status.h"
#include "delivery/tickets/calibration_tickets.h"

int FakePrinterStatus = 0;

bool PrinterConnected = false;
std::atomic<bool> PRNInstalled{false};
qv_message_handle_t* PrinterQueueMH = nullptr;
bool QueuePrinterJob(const PrinterMessage&) { return false; }

uint32_t QVRKxNetStatus = 0;
bool QVRKxNetPrinter = false;
bool QVRKxNetMasterOnline = false;
bool QVRKxNetSlaveTicket = false;

int ReadPrinterStatus(bool, bool) { return FakePrinterStatus; }

uint8_t PrintCalibrationTicket() { return 0; }
uint8_t PrintShiftTicket() { return 0; }
