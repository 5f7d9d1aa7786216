// The calibration and shift tickets.
#pragma once

#include <cstdint>

// Builds and queues the calibration ticket; a result code.
uint8_t PrintCalibrationTicket();
// Prints the shift ticket and clears the shift totals.
uint8_t PrintShiftTicket();
