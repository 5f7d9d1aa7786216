// Fakes of the ticket printing the register network is handed down: the
// network print word and the printer state it shares, a printer whose status
// and answers a test sets, and a record of every line printed and every
// shift closed.
#pragma once

#include "foundation/os/recursive_mutex.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace netfakes {

// Hands the fakes down, every value reset: word 0, no network printer, the
// master's printer status 0x60, the printer free and quiet, every print
// taken (0), the duplicate banners "DUPLICATE n\r\n" of format n.
void HandDown();

extern uint32_t QVRKxNetStatus;
extern bool QVRKxNetPrinter;
extern bool QVRKxNetMasterOnline;
extern bool QVRKxNetSlaveTicket;
extern std::atomic<uint8_t> QVRKxNetPRNStatus;
extern qv_mutex PRNmutex;
extern uint8_t PRNaccess;
extern uint8_t PRNmasterStatusMask;
extern bool PauseOnError;

// What ReadPrinterStatus answers, and after how many printed lines the
// printer reports a fault (0x40; 0 never).
extern std::atomic<int> PrinterStatus;
extern std::atomic<int> FaultAfterPrints;
// What PrintUserText answers.
extern std::atomic<uint8_t> PrintRc;

// The texts printed so far, in order, and for each the printer's holders as
// it was printed (PRNmasterStatusMask << 8 | PRNaccess); the shift closes so
// far.
std::vector<std::string> Printed();
std::vector<int> PrintedUnder();
int ShiftsClosed();

}  // namespace netfakes
