// The drivers' policy for the sysfs attributes of their lines (GPIO lines,
// LEDs), written through platform/sysfs_attribute.h.
//
// A file that cannot be opened means the device is unusable: the register
// cannot run safely without its switch lines or key backlight, so the process
// ends with status 1 and the supervisor's watchdog restarts it.
#pragma once

#include <string_view>

// Logs "Panic: Could not open <logicalPath>" with the caller's source place
// and ends the process with status 1. Other threads may still be running, so
// static destructors are not run (the log writes its lines as they come).
[[noreturn]] void sysfs_panic_open(const char* file, unsigned line, const char* function, const char* logicalPath);

// Writes text to the attribute at logicalPath (mapped through the root
// prefix). The write's own result is ignored, as a write to an attribute that
// is already in the wanted state (a line exported twice) fails harmlessly.
void sysfs_write_or_panic(const char* file, unsigned line, const char* function, const char* logicalPath,
                          std::string_view text);

#define SYSFS_WRITE_OR_PANIC(path, text) sysfs_write_or_panic(__FILE__, __LINE__, __func__, (path), (text))
