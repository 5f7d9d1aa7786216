// The calibration and shift tickets.
#pragma once

#include <cstdint>

// Builds and queues the calibration ticket; a result code.
uint8_t PrintCalibrationTicket();
