/*
 * Formats its arguments as printf does and returns vprintf's result, negative on failure.
 */
#include "foundation/os/debug_output.h"

#include <cstdarg>
#include <cstdio>

int debug_printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = std::vprintf(format, args);
    va_end(args);
    return n;
}
