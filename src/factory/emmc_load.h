// The production load of the board's eMMC from a board booted from its SD
// card.
#pragma once

#include <cstdint>

// 1 when the installer reported success, else 0; always waits for Backspace.
uint8_t LoadEMMCFirmware(unsigned mode);
