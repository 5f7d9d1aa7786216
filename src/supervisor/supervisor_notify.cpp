// Notify messages through libsystemd. sd_notify() does nothing when
// NOTIFY_SOCKET is not set, so the supervisor also runs outside systemd.
#include "supervisor/supervisor_notify.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <systemd/sd-daemon.h>

int sysdogEnabled = 0;
uint64_t sysdogNotifyIntUsec = 0;

void notify(const char* message) { (void)sd_notify(0, message); }

void notifyf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length >= 0) {
        std::string text(static_cast<size_t>(length), '\0');
        std::vsnprintf(text.data(), text.size() + 1, format, args);
        notify(text.c_str());
    }
    va_end(args);
}

void keepalive_query()
{
    sysdogEnabled = sd_watchdog_enabled(0, &sysdogNotifyIntUsec);
    keepalive();
}

// Any answer but 0 asks for keep-alives, an error of the query included: a
// keep-alive that nobody wants costs nothing, a missing one costs a restart.
void keepalive()
{
    if (sysdogEnabled != 0)
        notify("WATCHDOG=1\n");
}

int keepalive_interval_ms()
{
    if (sysdogEnabled == 0 || sysdogNotifyIntUsec == 0)
        return -1;
    const uint64_t half_ms = sysdogNotifyIntUsec / 2000;
    if (half_ms < 1)
        return 1;
    return half_ms > 3600000 ? 3600000 : static_cast<int>(half_ms);
}
