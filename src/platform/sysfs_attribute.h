// Sysfs attributes (GPIO lines, LEDs, the backlight, the frame buffer's blank
// switch), read and written through the root prefix, and the watch of an
// attribute that signals its changes (a GPIO line's value with edges on).
//
// An attribute shows its whole value from offset 0 and takes each write whole
// from offset 0. On a PC a plain file stands in for it; such a file is cut
// before each write, so it holds exactly the last value written, as the
// attribute would. What follows a failure (ending the process, a report, going
// on without the device) is the caller's choice: these functions only tell
// which step failed and leave the failing call's errno in place.
#pragma once

#include "platform/unique_fd.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

enum class SysfsResult : uint8_t {
    Done,       // the value was read, or written whole
    NotOpened,  // the attribute could not be opened (a missing one is never created)
    Failed,     // it was opened, but the read or the write failed or fell short
};

// An attribute kept open for several writes (the shutdown's progress LED).
class SysfsAttribute {
public:
    // Opens the attribute at a logical path for writing; errno tells why not.
    explicit SysfsAttribute(std::string_view logicalPath);

    bool is_open() const { return static_cast<bool>(fd_); }
    // Rewrites the attribute with text from offset 0; a short write is taken
    // up where it stopped, and one that makes no progress is a failure.
    SysfsResult rewrite(std::string_view text);
    void close() { fd_.reset(); }

private:
    UniqueFd fd_;
    bool plainFile_ = false;
};

// Opens, rewrites and closes the attribute at a logical path.
SysfsResult sysfs_write(std::string_view logicalPath, std::string_view text);

// Reads the attribute's value from offset 0 into buffer: at most size - 1
// bytes, always terminated (size must be at least 1). *length, when given,
// receives the number of bytes read (0 for an empty attribute or a failure).
SysfsResult sysfs_read(std::string_view logicalPath, char* buffer, std::size_t size, std::size_t* length = nullptr);

// How a wait for a change of a watched attribute ended.
enum class SysfsWake : uint8_t {
    Change,     // the attribute changed (or at least signalled a change)
    Timeout,    // nothing within the time-out
    PollError,  // poll() failed; errno tells why
    Stop,       // the stop descriptor became readable
};

// An attribute kept open for reading whose changes are waited for: a GPIO
// line's value with its edges enabled. On the board the attribute signals a
// change as a priority event (POLLPRI) until it is read again. Where a plain
// file (or a FIFO) stands in for it, on a PC, a change of the file is the
// change: it is watched with inotify, and a read acknowledges the changes
// seen so far, as a read of the attribute does.
class SysfsValueWatch {
public:
    // Opens the attribute at a logical path. NotOpened (errno set) when it
    // cannot be opened; Failed (errno set) when it was opened but its
    // stand-in cannot be watched: it can still be read, but no change shows.
    SysfsResult open(std::string_view logicalPath);

    // Reads the value's first byte from offset 0. A read that finds no byte
    // is tried again a few times: a writer that replaces a plain stand-in
    // cuts it first. False with errno set when the read fails (ENODATA when
    // the value stays empty).
    bool read_first_byte(char* value);

    // Waits for a change for up to timeoutMs (-1: no time-out), or until
    // stopFd (when not -1) becomes readable; an interrupted wait goes on.
    SysfsWake wait(int timeoutMs, int stopFd);

    void close();

private:
    UniqueFd fd_;
    UniqueFd inotify_;  // for a stand-in only
};
