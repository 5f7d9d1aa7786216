/*
 * Turns a stop signal into a flag and a byte in a pipe, so that both checks between steps and
 * waits in poll() notice it. The handler sets the flag before it writes, so a woken wait finds it
 * set. Nothing here drains the byte, so the read end stays readable for later waits.
 */
#include "supervisor/stop_request.h"

#include "foundation/os/ticks.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t g_stopSignal = 0;
int g_wakeRead = -1;
int g_wakeWrite = -1;

}  // namespace

void signal_handler(int sig)
{
    // The handler can run between a failed call and the use of its errno, which write() might
    // overwrite.
    const int saved = errno;
    g_stopSignal = sig;
    // The pipe is non-blocking, so a full one cannot hang the handler.
    if (g_wakeWrite >= 0) {
        const char byte = 1;
        (void)!write(g_wakeWrite, &byte, 1);
    }
    errno = saved;
}

bool stop_request_install()
{
    int fds[2];
    // Close-on-exec: the applications and the shell commands must not hold
    // the supervisor's wake-up pipe.
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    g_wakeRead = fds[0];
    g_wakeWrite = fds[1];

    struct sigaction action { };
    action.sa_handler = signal_handler;
    sigemptyset(&action.sa_mask);
    // Restart interrupted reads of command output; the waits poll the pipe.
    action.sa_flags = SA_RESTART;
    return sigaction(SIGTERM, &action, nullptr) == 0 && sigaction(SIGINT, &action, nullptr) == 0;
}

bool stop_requested() { return g_stopSignal != 0; }

int stop_request_fd() { return g_wakeRead; }

bool sleep_unless_stopped(int ms)
{
    const unsigned start = qv_ticks_get_msec();
    for (;;) {
        if (stop_requested())
            return false;
        const unsigned elapsed = qv_ticks_elapsed_msec(start);
        if (elapsed >= static_cast<unsigned>(ms))
            return true;
        pollfd wake{g_wakeRead, POLLIN, 0};
        (void)poll(&wake, g_wakeRead >= 0 ? 1 : 0, ms - static_cast<int>(elapsed));
    }
}
