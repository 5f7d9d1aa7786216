// The per-log settings between the system record and the logging library,
// which keep two views of the same 15 entries of 12 bytes: the copy is made
// as bytes, from the record's side (log_printouts.cpp) into the library's
// (log_settings.cpp).
#pragma once

#include <cstddef>

inline constexpr std::size_t kLogSettingsSize = 15 * 12;

// Copies the system record's log settings into out, under the field mutex.
void ReadLogSettings(void* out, std::size_t size);
