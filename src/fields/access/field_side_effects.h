// Side effects of field changes: the calibration and configuration event
// counters, which a weights-and-measures or configuration change made in
// calibration mode advances once per calibration-mode period.
#pragma once

#include <cstdint>

uint8_t UpdateCalibEventCounter();
uint8_t UpdateConfigEventCounter();
