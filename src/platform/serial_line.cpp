// The modem lines on the board (the UART driver's TIOCMGET and TIOCMSET) and
// in a sandbox root (a line-state file per port and the cable's CTS links).
//
// Only a pseudo-terminal inside a sandbox root is emulated: every other
// device, in a root or not, goes to the ioctls, so a real adapter plugged
// into a PC still drives its own lines. The line-state file is written by one
// pwrite of six bytes at offset 0 and never cut, so a reader never sees it
// torn or empty; there is no fsync, as the state means nothing after a
// restart (the driver writes it again when it opens the port).
#include "platform/serial_line.h"

#include "platform/root_prefix.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr const char* kLineFolder = "/run/serial/";
constexpr char kRtsOn[] = "RTS=1\n";
constexpr char kRtsOff[] = "RTS=0\n";
constexpr size_t kStateSize = sizeof kRtsOn - 1;
static_assert(sizeof kRtsOff == sizeof kRtsOn);
// The device majors of Unix98 pseudo-terminal slaves.
constexpr unsigned kPtySlaveMajorFirst = 136;
constexpr unsigned kPtySlaveMajorLast = 143;

// True when errno says that the device simply has no modem lines (a
// pseudo-terminal, a UART without them).
bool refused_by_device(int err) { return err == ENOTTY || err == EINVAL || err == EOPNOTSUPP || err == EPERM; }

SerialLineResult ioctl_failure()
{
    return refused_by_device(errno) ? SerialLineResult::Refused : SerialLineResult::Failed;
}

bool emulated(int fd)
{
    if (qv_root().empty())
        return false;
    struct stat st { };
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    const unsigned devMajor = major(st.st_rdev);
    return devMajor >= kPtySlaveMajorFirst && devMajor <= kPtySlaveMajorLast;
}

// Closes fd and keeps errno as it was before the close.
void close_keeping_errno(int fd)
{
    const int saved = errno;
    (void)close(fd);
    errno = saved;
}

SerialLineResult write_rts(std::string_view logicalNode, bool on)
{
    const std::string path = serial_line_state_path(logicalNode);
    int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0)
            (void)fchmod(fd, 0644);  // whatever the umask
        else if (errno == EEXIST)
            fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    }
    if (fd < 0)
        // No line folder: this root has no modem lines to emulate.
        return errno == ENOENT ? SerialLineResult::Refused : SerialLineResult::Failed;
    ssize_t n;
    do
        n = pwrite(fd, on ? kRtsOn : kRtsOff, kStateSize, 0);
    while (n < 0 && errno == EINTR);
    if (n >= 0 && static_cast<size_t>(n) != kStateSize)
        errno = EIO;
    close_keeping_errno(fd);
    return static_cast<size_t>(n) == kStateSize ? SerialLineResult::Done : SerialLineResult::Failed;
}

SerialLineResult read_cts(std::string_view logicalNode, bool* on)
{
    *on = false;
    const std::string link = serial_line_state_path(logicalNode) + ".cts";
    // Non-blocking, so that whatever the link points at cannot stall the
    // caller.
    const int fd = open(link.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno != ENOENT)
            return SerialLineResult::Failed;
        // No link, or one whose far end has not been written yet: the line
        // is off. No folder at all: this root has no modem lines.
        const int saved = errno;
        const std::string folder = qv_path(kLineFolder);
        const bool hasFolder = access(folder.c_str(), F_OK) == 0;
        errno = saved;
        return hasFolder ? SerialLineResult::Done : SerialLineResult::Refused;
    }
    char text[kStateSize] = {};
    ssize_t n;
    do
        n = pread(fd, text, kStateSize - 1, 0);
    while (n < 0 && errno == EINTR);
    close_keeping_errno(fd);
    if (n < 0)
        return SerialLineResult::Failed;
    *on = static_cast<size_t>(n) == kStateSize - 1 && std::memcmp(text, kRtsOn, kStateSize - 1) == 0;
    return SerialLineResult::Done;
}

}  // namespace

SerialLineResult serial_line_set_rts(int fd, std::string_view logicalNode, bool on)
{
    if (emulated(fd))
        return write_rts(logicalNode, on);
    int lines = 0;
    if (ioctl(fd, TIOCMGET, &lines) < 0)
        return ioctl_failure();
    lines = on ? (lines | TIOCM_RTS) : (lines & ~TIOCM_RTS);
    if (ioctl(fd, TIOCMSET, &lines) < 0)
        return ioctl_failure();
    return SerialLineResult::Done;
}

SerialLineResult serial_line_get_cts(int fd, std::string_view logicalNode, bool* on)
{
    if (emulated(fd))
        return read_cts(logicalNode, on);
    *on = false;
    int lines = 0;
    if (ioctl(fd, TIOCMGET, &lines) < 0)
        return ioctl_failure();
    *on = (lines & TIOCM_CTS) != 0;
    return SerialLineResult::Done;
}

void serial_line_opened(int fd, std::string_view logicalNode)
{
    if (emulated(fd))
        (void)write_rts(logicalNode, true);
}

void serial_line_closing(int fd, std::string_view logicalNode)
{
    if (emulated(fd))
        (void)write_rts(logicalNode, false);
}

std::string serial_line_state_path(std::string_view logicalNode)
{
    std::string path = kLineFolder;
    path += logicalNode.substr(logicalNode.rfind('/') + 1);
    return qv_path(path);
}
