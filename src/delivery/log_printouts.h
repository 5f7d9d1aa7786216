// Log printouts, and the log views' and log settings' start-up.
#pragma once

#include <cstdint>

// Starts the model behind the log views; called once at start-up.
void RegLogInitHelpers();
// Copies the log settings of the system record into the logging library and
// marks them loaded; at start-up and after every change of a log setting.
void InitializeLogs();

// The log printout: its 38-byte lines (none while no printout is prepared),
// their count, and its state (0 none, 1 being prepared, 2 complete).
extern char* LTtext;
extern uint16_t NumLogTicketLines;
extern uint8_t LogTicketState;
// Releases the printout.
void EndPrintLog();
