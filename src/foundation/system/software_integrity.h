// The start-up's software-integrity check, whose result gates the start of
// deliveries: the program file is read whole and its code-space CRC taken. A
// program file that cannot be read whole (a damaged or missing file, a read
// error of the flash) fails the check, and no delivery may start until the
// program is started again from a sound file.
//
// The same read gives the program's checksum as the screens and hosts show
// it: the CRC-32 that zlib computes, over the whole file, so that any change
// of the program file changes the figure. The operating system's checksum is
// the same CRC-32 over the file that identifies the system (the platform
// layer names it).
#pragma once

#include <cstdint>

// True once the check has passed; false before it ran.
extern bool SoftwareIntegrityPassed;
// The CRC of the program file found by the last check that passed.
extern uint32_t SoftwareIntegrityCRC;
// The CRC-32 of the program file found by the last check that passed.
extern uint32_t SoftwareIntegrityCRC32;

// Checks the program file, /proc/self/exe (the process's own view, read as
// it is), and sets the three values above; returns the result.
bool SoftwareIntegrityCheck();
// The same check of another file, for the tests.
bool SoftwareIntegrityCheckFile(const char* path);

// The CRC-32 of a whole file (a machine path); false when the file cannot
// be read whole, *crc then unchanged. The check and this share one read
// buffer: both run on the start-up's thread, one after the other.
bool FileCRC32(const char* path, uint32_t* crc);
