#include "supervisor/power_good_input.h"

#include "foundation/os/ticks.h"
#include "platform/root_prefix.h"
#include "platform/sysfs_attribute.h"
#include "supervisor/supervisor_notify.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

constexpr const char* kValue = "/sys/class/gpio/gpio146/value";

// The open value file (fd) and, for a plain file, the inotify instance that
// stands in for the sysfs edge notification.
int fd = -1;
int g_inotify = -1;

// A writer that replaces a plain value file truncates it before it writes; a
// read in between sees no byte. Such a read is tried again a few times.
constexpr int kEmptyReadTries = 5;
constexpr unsigned kEmptyReadPauseMs = 2;

bool write_setting(const char* path, const char* text, int status, int* failed)
{
    // The kernel refuses a second export of the same line; that is no error
    // here, so only an attribute that cannot be opened counts.
    if (sysfs_write(path, text) == SysfsResult::NotOpened) {
        notifyf("STATUS=Error: Could not open %s\nERRNO=%i", path, errno);
        *failed = status;
        return false;
    }
    return true;
}

bool is_sysfs(int file)
{
    struct statfs fs { };
    return fstatfs(file, &fs) == 0 && static_cast<unsigned long>(fs.f_type) == SYSFS_MAGIC;
}

void acknowledge_changes()
{
    if (g_inotify < 0)
        return;
    alignas(inotify_event) char events[1024];
    while (::read(g_inotify, events, sizeof events) > 0) { }
}

}  // namespace

int power_good_setup()
{
    int failed = 0;
    if (!write_setting("/sys/class/gpio/export", "146", 2, &failed)
        || !write_setting("/sys/class/gpio/gpio146/direction", "in", 3, &failed)
        || !write_setting("/sys/class/gpio/gpio146/edge", "both", 4, &failed))
        return failed;

    const std::string value = qv_path(kValue);
    fd = ::open(value.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        notifyf("STATUS=Error: Could not open %s\nERRNO=%i", kValue, errno);
        return 5;
    }
    if (!is_sysfs(fd)) {
        // Without the watch no edge is seen; the watchdog windows still run.
        g_inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (g_inotify >= 0 && inotify_add_watch(g_inotify, value.c_str(), IN_MODIFY) < 0) {
            const int failure = errno;
            ::close(g_inotify);
            g_inotify = -1;
            errno = failure;
        }
        if (g_inotify < 0)
            notifyf("STATUS=Error: Could not watch %s\nERRNO=%i", kValue, errno);
    }
    return 0;
}

bool power_good_read(char* value)
{
    acknowledge_changes();
    for (int attempt = 1;; ++attempt) {
        (void)::lseek(fd, 0, SEEK_SET);
        char byte = 0;
        const ssize_t got = ::read(fd, &byte, 1);
        if (got == 1) {
            *value = byte;
            return true;
        }
        if (got < 0)
            return false;
        if (attempt == kEmptyReadTries) {
            errno = ENODATA;
            return false;
        }
        qv_ticks_delay_msec(kEmptyReadPauseMs);
    }
}

PowerGoodWake power_good_wait(int timeout_ms, int stop_fd)
{
    (void)::lseek(fd, 0, SEEK_SET);
    pollfd fds[2] = {
        g_inotify >= 0 ? pollfd{g_inotify, POLLIN, 0} : pollfd{fd, POLLPRI | POLLERR, 0},
        {stop_fd, POLLIN, 0},
    };
    const unsigned start = qv_ticks_get_msec();
    for (;;) {
        int wait = -1;
        if (timeout_ms >= 0) {
            const unsigned elapsed = qv_ticks_elapsed_msec(start);
            wait = elapsed < static_cast<unsigned>(timeout_ms) ? timeout_ms - static_cast<int>(elapsed) : 0;
        }
        const int ready = ::poll(fds, stop_fd >= 0 ? 2 : 1, wait);
        if (ready < 0) {
            // A signal interrupts the wait; its byte in the stop pipe ends it
            // on the next round.
            if (errno == EINTR)
                continue;
            return PowerGoodWake::PollError;
        }
        if (ready == 0)
            return PowerGoodWake::Timeout;
        if (stop_fd >= 0 && (fds[1].revents & POLLIN))
            return PowerGoodWake::Stop;
        return PowerGoodWake::Edge;
    }
}

void power_good_close()
{
    if (g_inotify >= 0)
        ::close(g_inotify);
    if (fd >= 0)
        ::close(fd);
    g_inotify = -1;
    fd = -1;
}
