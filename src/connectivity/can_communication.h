// The CAN communication thread and its diagnostic tables.
#pragma once

#include <cstdint>

// Brings the CAN interface up and starts the CANopen slave and, once, the CAN
// communication thread; called when the CAN service is switched on.
void SetupCANCommunication();

// The receive and transmit monitors: 11 rows of the last frame of a message
// slot, each shown as 7 texts of kCanMonitorTextSize bytes (identifier,
// frame format, CAN status, time, frame counter, data length, data bytes).
inline constexpr unsigned kCanMonitorTexts = 7;
inline constexpr unsigned kCanMonitorTextSize = 40;

// Copies the row at the monitor's read index into data (kCanMonitorTexts
// texts of kCanMonitorTextSize bytes, text k at k * kCanMonitorTextSize) and
// advances the index: rows 1 to 10, then 1 again. Returns the new index.
int32_t GetRxData(char* data);
int32_t GetTxData(char* data);

// Releases the CAN manager and takes the CAN port down; does nothing before a
// successful set-up.
void ShutdownCANCommunication();
