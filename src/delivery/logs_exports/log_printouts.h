// Log printouts, and the log views' and log settings' start-up.
//
// The printout of the open log view is an array of 38-byte slots, each 35
// characters, CR, LF and a zero byte; it is printed whole by the printer's
// job 8, or fetched slot by slot by the register network's master. One
// printout exists at a time: prepared by PrintCurrentLog, released by
// EndPrintLog (at the end of its job, on a cancelled pause, on the screens'
// abandon, after the master's fetch, on failure).
#pragma once

#include <cstddef>
#include <cstdint>

// Starts the model behind the log views; called once at start-up.
void RegLogInitHelpers();
// Copies the log settings of the system record into the logging library and
// marks them loaded; at start-up and after every change of a log setting.
void InitializeLogs();

// The log printout: its 38-byte slots (none while no printout is prepared),
// their count, and its state (0 none, 1 being prepared, 2 the whole log was
// read).
extern char* LTtext;
extern uint16_t NumLogTicketLines;
extern uint8_t LogTicketState;

// Builds the printout of the open view; true when one was prepared.
bool PrintCurrentLog();
// Releases the printout.
void EndPrintLog();
// Appends one log line of `length` bytes as slots: 0, or 1 when memory runs
// out (the printout is then released).
uint8_t FormatLineToPrint(const char* line, std::size_t length);
// Copies slot `index` of the printout into out (38 bytes); false when there
// is no such slot. Safe against a release on another thread.
bool GetLogTicketLine(uint16_t index, char* out);
