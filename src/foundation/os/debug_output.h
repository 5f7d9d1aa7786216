// Console diagnostics on standard output.
#pragma once

int debug_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
