// A bounded trace of events: the boot display's texts and their end, and the
// calls the tests' fakes record.
//
// Each traced event appends one line, its name and arguments, to
// /var/log/kd7000_stubs.log, so that the order of the start-up and the
// shutdown can be checked from outside. The file stops growing once it has
// reached kStandInTraceLimit bytes: the line that reaches the limit is
// followed by kStandInTraceFull, and later calls are not traced.
#pragma once

#include <cstddef>

inline constexpr const char* kStandInTracePath = "/var/log/kd7000_stubs.log";
inline constexpr std::size_t kStandInTraceLimit = 256 * 1024;
inline constexpr const char* kStandInTraceFull = "stand-in trace full: later calls are not traced";

void stand_in_trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
