/*
 * Formats each trace text on the stack, then appends it to the log under a lock.
 */
#include "register/stubs/stub_trace.h"

#include "platform/root_prefix.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {
std::mutex traceLock;
}

void stub_trace(const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(line, sizeof line - 1, format, args);
    va_end(args);
    if (n < 0)
        return;
    // vsnprintf returns the untruncated length; a 600-character text is cut to 510, leaving room
    // for the line end.
    if (n > static_cast<int>(sizeof line) - 2)
        n = sizeof line - 2;
    line[n++] = '\n';
    std::lock_guard<std::mutex> lock(traceLock);
    const int fd = ::open(qv_path("/var/log/kd7000_stubs.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    (void)!::write(fd, line, static_cast<size_t>(n));
    ::close(fd);
}

long stub_test_hook(const char* name, long fallback)
{
    const char* value = std::getenv(name);
    // An empty variable counts as not set, but text without a leading number gives 0.
    return value && *value ? std::strtol(value, nullptr, 10) : fallback;
}
