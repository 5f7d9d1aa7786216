// Log printouts, and the log views' and log settings' start-up.
#pragma once

// Starts the model behind the log views; called once at start-up.
void RegLogInitHelpers();
// Copies the log settings of the system record into the logging library and
// marks them loaded; at start-up and after every change of a log setting.
void InitializeLogs();
// Discards a prepared log printout (its lines, state and text).
void EndPrintLog();
