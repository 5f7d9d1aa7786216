// The calibration and shift tickets.
#pragma once

#include <cstdint>

// Builds and queues the calibration ticket; a result code.
uint8_t PrintCalibrationTicket();
// Prints the shift ticket and clears the shift totals.
uint8_t PrintShiftTicket();
// Closes the shift: its totals cleared; the last failure code, 0 when all
// went well.
uint8_t ClearShiftTotals();
