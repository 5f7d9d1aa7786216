// The bounded trace of events (stand_in_support.h).
#include "foundation/stand_ins/stand_in_support.h"

#include "platform/root_prefix.h"
#include "platform/unique_fd.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>

namespace {

// Serialises the lines of this process; several processes appending to the
// same file each write a whole line at once.
std::mutex traceLock;

}  // namespace

void stand_in_trace(const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(line, sizeof line - 1, format, args);
    va_end(args);
    if (n < 0)
        return;
    if (n > static_cast<int>(sizeof line) - 2)
        n = sizeof line - 2;
    line[n++] = '\n';

    std::lock_guard<std::mutex> lock(traceLock);
    const UniqueFd fd(::open(qv_path(kStandInTracePath).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    struct stat st { };
    if (!fd || ::fstat(fd.get(), &st) != 0 || static_cast<std::size_t>(st.st_size) >= kStandInTraceLimit)
        return;
    (void)write_all(fd.get(), line, static_cast<std::size_t>(n));
    if (static_cast<std::size_t>(st.st_size) + static_cast<std::size_t>(n) >= kStandInTraceLimit) {
        char full[96];
        const int m = std::snprintf(full, sizeof full, "%s\n", kStandInTraceFull);
        (void)write_all(fd.get(), full, static_cast<std::size_t>(m));
    }
}
