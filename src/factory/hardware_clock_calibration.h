// The calibration of the hardware clock's drift against the factory's time
// server, in two readings at least five minutes apart.
#pragma once

#include <cstdint>

// The first and the final reading: 1 PASS or 0 FAIL.
uint8_t CalHardwareClockStart(unsigned mode);
uint8_t CalHardwareClockFinal(unsigned mode);
// Hook called when the menu starts; the start reading lives in memory only.
void CalHardwareClockLoadState();
