// The start-up's software-integrity check, whose result gates the start of
// deliveries: the program file is read whole and its code-space CRC taken. A
// program file that cannot be read whole (a damaged or missing file, a read
// error of the flash) fails the check, and no delivery may start until the
// program is started again from a sound file.
#pragma once

#include <cstdint>

// True once the check has passed; false before it ran.
extern bool SoftwareIntegrityPassed;
// The CRC of the program file found by the last check that passed.
extern uint32_t SoftwareIntegrityCRC;

// Checks the program file, /proc/self/exe (the process's own view, read as
// it is), and sets the two values above; returns the result.
bool SoftwareIntegrityCheck();
// The same check of another file, for the tests.
bool SoftwareIntegrityCheckFile(const char* path);
