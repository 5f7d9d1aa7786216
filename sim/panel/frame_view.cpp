// The frame-buffer file and the backlight, read from outside.
#include "sim/panel/frame_view.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace panel {

namespace {

// The first number of a sysfs file, or fallback.
long number_in(const std::string& path, long fallback)
{
    std::ifstream in(path);
    long value = fallback;
    if (!(in >> value))
        return fallback;
    return value;
}

}  // namespace

FrameView::FrameView(std::string root)
    : root_(std::move(root))
    , read_(kFrameBytes)
{ }

FrameView::~FrameView() { close(); }

void FrameView::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool FrameView::Refresh()
{
    // A file made anew (a fresh sandbox) is opened anew.
    const std::string path = root_ + "/dev/fb0";
    struct stat now { };
    if (::stat(path.c_str(), &now) != 0 || !S_ISREG(now.st_mode) || now.st_ino != inode_)
        close();
    if (fd_ < 0 && ::stat(path.c_str(), &now) == 0 && S_ISREG(now.st_mode)) {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        inode_ = now.st_ino;
    }
    size_t got = 0;
    while (fd_ >= 0 && got < kFrameBytes) {
        const ssize_t n = ::pread(fd_, read_.data() + got, kFrameBytes - got, off_t(got));
        if (n <= 0)
            break;
        got += size_t(n);
    }
    if (got < kFrameBytes) {
        // Missing or short: no frame until the whole one is there.
        const bool had = !frame_.empty();
        frame_.clear();
        return had;
    }
    if (frame_.size() == kFrameBytes && std::memcmp(frame_.data(), read_.data(), kFrameBytes) == 0)
        return false;
    frame_ = read_;
    return true;
}

uint8_t FrameView::Light() const
{
    const long blank = number_in(root_ + "/sys/class/graphics/fb0/blank", 0);
    if (blank != 0)
        return 0;
    const long max = number_in(root_ + "/sys/class/backlight/backlight/max_brightness", 0);
    const long level = number_in(root_ + "/sys/class/backlight/backlight/brightness", max);
    if (max <= 0)
        return 255;
    return uint8_t(std::clamp(level * 255 / max, 0L, 255L));
}

}  // namespace panel
