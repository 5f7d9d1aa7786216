#include "platform/sysfs_attribute.h"

#include "platform/root_prefix.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <thread>
#include <unistd.h>

namespace {

// A writer that replaces a plain stand-in cuts it before it writes; a read in
// between sees no byte. Such a read is tried again a few times.
constexpr int kEmptyReadTries = 5;
// Five tries have four pauses between them, so a value that stays empty costs at least 8 ms.
constexpr std::chrono::milliseconds kEmptyReadPause{2};

bool is_sysfs(int fd)
{
    struct statfs fs { };
    return ::fstatfs(fd, &fs) == 0 && static_cast<unsigned long>(fs.f_type) == SYSFS_MAGIC;
}

}  // namespace

SysfsAttribute::SysfsAttribute(std::string_view logicalPath)
    : fd_(::open(qv_path(logicalPath).c_str(), O_WRONLY | O_CLOEXEC))
{
    struct stat st { };
    if (fd_) {
        const ErrnoKeeper keep;
        // If fstat fails, plainFile_ stays false and rewrite() writes without cutting first.
        plainFile_ = ::fstat(fd_.get(), &st) == 0 && S_ISREG(st.st_mode);
    }
}

SysfsResult SysfsAttribute::rewrite(std::string_view text)
{
    if (!fd_)
        return SysfsResult::NotOpened;
    // Cut first, then write: a reader of the plain file sees the old value,
    // nothing, or the new one, never a mix of the two.
    if (plainFile_ && ::ftruncate(fd_.get(), 0) != 0)
        return SysfsResult::Failed;
    std::size_t done = 0;
    // Empty text makes no write call: a plain file ends up empty, while an attribute keeps its
    // value.
    while (done < text.size()) {
        // The explicit offset lets each rewrite() start at 0 again without a seek.
        const ssize_t n = ::pwrite(fd_.get(), text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno, so one is supplied for the caller.
            if (n == 0)
                errno = EIO;
            return SysfsResult::Failed;
        }
        done += static_cast<std::size_t>(n);
    }
    return SysfsResult::Done;
}

SysfsResult sysfs_write(std::string_view logicalPath, std::string_view text)
{
    SysfsAttribute attribute(logicalPath);
    const SysfsResult result = attribute.rewrite(text);
    const ErrnoKeeper keep;
    attribute.close();
    return result;
}

SysfsResult sysfs_read(std::string_view logicalPath, char* buffer, std::size_t size, std::size_t* length)
{
    if (length != nullptr)
        *length = 0;
    buffer[0] = '\0';
    UniqueFd fd(::open(qv_path(logicalPath).c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        return SysfsResult::NotOpened;
    ssize_t n;
    do
        n = ::pread(fd.get(), buffer, size - 1, 0);
    while (n < 0 && errno == EINTR);
    const ErrnoKeeper keep;
    fd.reset();
    if (n < 0)
        return SysfsResult::Failed;
    buffer[n] = '\0';
    if (length != nullptr)
        *length = static_cast<std::size_t>(n);
    return SysfsResult::Done;
}

SysfsResult SysfsValueWatch::open(std::string_view logicalPath)
{
    close();
    const std::string path = qv_path(logicalPath);
    // O_NONBLOCK keeps the open from waiting for a writer when a FIFO stands in.
    fd_.reset(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd_)
        return SysfsResult::NotOpened;
    if (is_sysfs(fd_.get()))
        return SysfsResult::Done;
    inotify_.reset(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    // IN_MODIFY reports a truncation as well as a write, so one cut-and-write may wake a waiter
    // before the new value is there.
    if (inotify_ && ::inotify_add_watch(inotify_.get(), path.c_str(), IN_MODIFY) < 0) {
        const ErrnoKeeper keep;
        inotify_.reset();
    }
    return inotify_ ? SysfsResult::Done : SysfsResult::Failed;
}

bool SysfsValueWatch::read_first_byte(char* value)
{
    // The queue is emptied before the value is read. A change that lands in between stays queued
    // and wakes the next wait(); the other order could discard it unseen.
    if (inotify_) {
        alignas(inotify_event) char events[1024];
        while (::read(inotify_.get(), events, sizeof events) > 0) { }
    }
    for (int attempt = 1;; ++attempt) {
        (void)::lseek(fd_.get(), 0, SEEK_SET);
        char byte = 0;
        const ssize_t got = ::read(fd_.get(), &byte, 1);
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
        std::this_thread::sleep_for(kEmptyReadPause);
    }
}

SysfsWake SysfsValueWatch::wait(int timeoutMs, int stopFd)
{
    (void)::lseek(fd_.get(), 0, SEEK_SET);
    // Sysfs marks a change with POLLPRI and POLLERR, whereas an inotify descriptor becomes
    // readable.
    pollfd fds[2] = {
        inotify_ ? pollfd{inotify_.get(), POLLIN, 0} : pollfd{fd_.get(), POLLPRI | POLLERR, 0},
        {stopFd, POLLIN, 0},
    };
    using Clock = std::chrono::steady_clock;
    // A fixed deadline keeps signals from stretching the wait: interrupted after 300 ms of 1000,
    // the next poll gets about 700.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int waitMs = -1;
        if (timeoutMs >= 0) {
            // Rounding up turns 0.4 ms left into a wait of 1 ms; rounding down would poll with 0
            // and could time out early.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            waitMs = left > 0 ? static_cast<int>(left) : 0;
        }
        const int ready = ::poll(fds, stopFd >= 0 ? 2 : 1, waitMs);
        if (ready < 0) {
            // A signal interrupts the wait; a stop it asks for comes through
            // stopFd on the next round.
            if (errno == EINTR)
                continue;
            return SysfsWake::PollError;
        }
        if (ready == 0)
            return SysfsWake::Timeout;
        // Stop is tested first, so it wins over a change that arrives in the same round.
        if (stopFd >= 0 && (fds[1].revents & POLLIN))
            return SysfsWake::Stop;
        return SysfsWake::Change;
    }
}

void SysfsValueWatch::close()
{
    inotify_.reset();
    fd_.reset();
}
