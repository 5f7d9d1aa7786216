// The wall clock on the board (system clock and /dev/rtc) and in a sandbox
// root (an offset file and a plain /dev/rtc file). Which one applies is fixed
// by the root alone: inside a sandbox no call here can reach the host's
// clocks, whatever the nodes under the root are.
#include "platform/wall_clock.h"

#include <fcntl.h>
#include <linux/rtc.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/root_prefix.h"
#include "platform/unique_fd.h"

namespace {

constexpr const char* kOffsetFile = "/var/lib/wall_clock_offset";
constexpr const char* kRtc = "/dev/rtc";

bool in_sandbox() { return !qv_root().empty(); }

// What the sandbox's offset file says: a number of seconds to add to the
// host's clock, or a time the clock is held at.
struct SandboxClock {
    bool held = false;
    long long seconds = 0;  // the offset, or the held time
};

constexpr std::string_view kHold = "hold ";

// The sandbox's clock as the file sets it; an offset of 0 when no time was
// ever set (no file) or the file holds neither form, so the clock then
// follows the host's.
SandboxClock read_sandbox_clock()
{
    UniqueFd fd(::open(wall_clock_offset_path().c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        return {};
    char text[40] = {};
    ssize_t n;
    do
        n = ::read(fd.get(), text, sizeof text - 1);
    while (n < 0 && errno == EINTR);
    if (n <= 0)
        return {};
    SandboxClock clock;
    const char* number = text;
    if (std::string_view(text).starts_with(kHold)) {
        clock.held = true;
        number += kHold.size();
    }
    char* end = nullptr;
    errno = 0;
    clock.seconds = std::strtoll(number, &end, 10);
    if (errno != 0 || end == number || (*end != '\0' && *end != '\n'))
        return {};
    return clock;
}

// Creates the folders of a machine path below the root, one by one.
bool make_parent_folders(const std::string& path)
{
    for (std::size_t slash = qv_root().size() + 1; (slash = path.find('/', slash)) != std::string::npos; ++slash) {
        const std::string folder = path.substr(0, slash);
        if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

// Replaces a whole file: written to a temporary name, flushed, then renamed,
// so a reader (or a power cut) sees the old content or the new, never a part.
bool replace_file(const std::string& path, const std::string& content)
{
    if (!make_parent_folders(path))
        return false;
    const std::string temporary = path + ".new";
    UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd)
        return false;
    const bool written = write_all(fd.get(), content.data(), content.size()) && ::fsync(fd.get()) == 0;
    if (!fd.close() || !written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        (void)::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool set_sandbox_clock(time_t when)
{
    const long long offset = static_cast<long long>(when) - static_cast<long long>(::time(nullptr));
    return replace_file(wall_clock_offset_path(), std::to_string(offset) + "\n");
}

bool set_system_clock(time_t when)
{
    const timespec now{when, 0};
    return ::clock_settime(CLOCK_REALTIME, &now) == 0;
}

// The sandbox's hardware clock is a plain file (made when missing); anything
// else there (a folder, a device node) refuses the time.
bool set_sandbox_rtc(const struct tm& utc)
{
    const std::string path = qv_path(kRtc);
    struct stat info { };
    if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return false;
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d\n", utc.tm_year + 1900,
                                     utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (!fd)
        return false;
    return write_all(fd.get(), text, static_cast<std::size_t>(length)) && fd.close();
}

bool set_board_rtc(const struct tm& utc)
{
    UniqueFd fd(::open(kRtc, O_RDONLY | O_CLOEXEC));
    if (!fd)
        return false;
    rtc_time rtc{};
    rtc.tm_sec = utc.tm_sec;
    rtc.tm_min = utc.tm_min;
    rtc.tm_hour = utc.tm_hour;
    rtc.tm_mday = utc.tm_mday;
    rtc.tm_mon = utc.tm_mon;
    rtc.tm_year = utc.tm_year;
    return ::ioctl(fd.get(), RTC_SET_TIME, &rtc) == 0;
}

}  // namespace

std::string wall_clock_offset_path() { return in_sandbox() ? qv_path(kOffsetFile) : std::string(); }

time_t wall_clock_now()
{
    const time_t host = ::time(nullptr);
    if (host == static_cast<time_t>(-1) || !in_sandbox())
        return host;
    const SandboxClock clock = read_sandbox_clock();
    return clock.held ? static_cast<time_t>(clock.seconds) : host + static_cast<time_t>(clock.seconds);
}

WallClockResult wall_clock_set(time_t when)
{
    struct tm utc { };
    if (when < 0 || gmtime_r(&when, &utc) == nullptr)
        return WallClockResult::ClockNotSet;
    const bool sandbox = in_sandbox();
    if (!(sandbox ? set_sandbox_clock(when) : set_system_clock(when)))
        return WallClockResult::ClockNotSet;
    const bool rtcSet = sandbox ? set_sandbox_rtc(utc) : set_board_rtc(utc);
    return rtcSet ? WallClockResult::Done : WallClockResult::RtcNotSet;
}
