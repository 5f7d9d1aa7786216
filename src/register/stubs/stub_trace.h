// Shared by the stand-ins of the subsystems that are not built yet: each
// stand-in call appends one line (its name and arguments) to
// /var/log/kd7000_stubs.log, so the order of start-up and shutdown can be
// checked from outside. The whole folder goes away as the subsystems land.
#pragma once

void stub_trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Test hook: the value of the environment variable name as a number, or
// fallback when it is not set.
long stub_test_hook(const char* name, long fallback);
