// The register's configuration as a JSON file on a removable drive
// (QVRKxConfig/<name>.json on the USB stick, drive 0, or the SD card, drive
// 1): written from the fields, and read back through their validation and
// setters. Both run on the caller's thread, one at a time.
#pragma once

#include <cstdint>

// Writes the configuration to <drive>/QVRKxConfig/<fileName>, ".json" added
// unless the name ends in it; dataSet non-zero writes the reduced form. 0, or
// 216 no memory, 242 the file cannot be opened, 247 a JSON error, or the
// drive's mount result.
uint8_t SaveJSONConfiguration(const char* fileName, uint8_t dataSet, uint8_t drive);
// Reads such a file and applies it, with clearAll after a Clear All. When
// errorStr is given it receives the error text of the entries that were
// refused (null when there is none; the result is then never 0), which the
// caller frees with free().
uint8_t LoadJSONConfiguration(const char* fileName, uint8_t drive, bool clearAll, char** errorStr);
