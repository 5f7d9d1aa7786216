// Fakes of what the link services call in the layers above them, handed down
// as the start-up hands down the real ones: each fake records its call as
// "Name(args)" (the stops with the bound they were given) and answers as a
// quiet, healthy register would. A test sets the printer's status and answers
// and reads the calls back.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace servicefakes {

// Hands the fakes down (again), with no call recorded and every answer
// reset: no printer, every print taken (0), delivery operations 0.
void HandDown();

// The calls so far, oldest first, and those whose text begins with prefix.
std::vector<std::string> Calls();
std::vector<std::string> CallsOf(const std::string& prefix);
void ClearCalls();

// What the fakes answer.
extern bool PrinterConnected;
extern bool NetPrinter;
extern std::atomic<int> PrinterStatus;        // ReadPrinterStatus
extern std::atomic<uint8_t> PrintUserTextRc;  // PrintUserText
extern uint32_t LastIOdOutSetting;
extern uint32_t LastSDXdOutSetting;
// The mass meter's reading (MassMeterReading: the quantity and its decimals,
// true while present) and whether one is connected.
extern std::atomic<bool> MassMeterPresent;
extern std::atomic<int32_t> MassMeterQty;
extern std::atomic<uint8_t> MassMeterDecimals;
extern bool MassMeterConnected;
// The log printout a host may read.
extern char* LogText;
extern uint16_t LogLines;
extern uint8_t LogState;

}  // namespace servicefakes
