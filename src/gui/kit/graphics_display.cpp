// Memory and frame-buffer displays, PNG and raw writers.
#include "gui/kit/graphics_display.h"

#include <fcntl.h>
#include <linux/fb.h>
#include <png.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/root_prefix.h"

namespace Graphics {

namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 480;

std::string sysError(const std::string& what, const std::string& path)
{
    return what + " " + path + ": " + std::strerror(errno);
}

} // namespace

std::string FrameBufferDisplay::DefaultDevicePath()
{
    const char* env = std::getenv("EW_FBDEVICE");
    return env && *env ? env : "/dev/fb0";
}

std::unique_ptr<FrameBufferDisplay> FrameBufferDisplay::Open(const std::string& logicalPath, std::string* error)
{
    std::string dummy;
    if (!error) error = &dummy;
    const std::string path = qv_path(logicalPath);
    std::unique_ptr<FrameBufferDisplay> d(new FrameBufferDisplay);
    d->fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (d->fd_ < 0) {
        *error = sysError("cannot open", logicalPath);
        return nullptr;
    }
    struct stat st {};
    if (fstat(d->fd_, &st) != 0) {
        *error = sysError("cannot stat", logicalPath);
        return nullptr;
    }
    if (S_ISREG(st.st_mode)) {
        // A plain file stands in for the device: the fixed layout, no ioctls.
        d->width_ = kWidth;
        d->height_ = kHeight;
        d->stride_ = kWidth;
        d->mapSize_ = size_t(kWidth) * kHeight * 4;
        if (size_t(st.st_size) < d->mapSize_ && ftruncate(d->fd_, off_t(d->mapSize_)) != 0) {
            *error = sysError("cannot size", logicalPath);
            return nullptr;
        }
    } else {
        fb_var_screeninfo var {};
        fb_fix_screeninfo fix {};
        if (ioctl(d->fd_, FBIOGET_VSCREENINFO, &var) != 0 || ioctl(d->fd_, FBIOGET_FSCREENINFO, &fix) != 0) {
            *error = sysError("not a frame buffer:", logicalPath);
            return nullptr;
        }
        if (var.bits_per_pixel != 32) {
            *error = "frame buffer " + logicalPath + " is not 32 bits per pixel";
            return nullptr;
        }
        d->device_ = true;
        d->width_ = int32_t(var.xres);
        d->height_ = int32_t(var.yres);
        d->stride_ = int32_t(fix.line_length / 4);
        var.yres_virtual = var.yres * 2;
        var.yoffset = 0;
        if (ioctl(d->fd_, FBIOPUT_VSCREENINFO, &var) == 0 && ioctl(d->fd_, FBIOGET_VSCREENINFO, &var) == 0 &&
            var.yres_virtual >= var.yres * 2) {
            d->pages_ = 2;
        }
        d->mapSize_ = size_t(fix.line_length) * var.yres * size_t(d->pages_);
    }
    d->map_ = mmap(nullptr, d->mapSize_, PROT_READ | PROT_WRITE, MAP_SHARED, d->fd_, 0);
    if (d->map_ == MAP_FAILED) {
        d->map_ = nullptr;
        *error = sysError("cannot map", logicalPath);
        return nullptr;
    }
    d->back_ = Canvas::Allocate(d->width_, d->height_);
    return d;
}

FrameBufferDisplay::~FrameBufferDisplay()
{
    if (map_) munmap(map_, mapSize_);
    if (fd_ >= 0) ::close(fd_);
}

void FrameBufferDisplay::Present(XRect drawn)
{
    if (drawn.IsEmpty() || !map_) return;
    auto* base = static_cast<uint32_t*>(map_);
    if (pages_ == 2) {
        // Whole-screen update into the hidden page, then show it.
        const int32_t page = 1 - visiblePage_;
        Canvas target(base + size_t(page) * size_t(stride_) * size_t(height_), width_, height_, stride_);
        target.CopyFrom(back_, back_.Area());
        fb_var_screeninfo var {};
        if (ioctl(fd_, FBIOGET_VSCREENINFO, &var) == 0) {
            var.yoffset = uint32_t(page * height_);
            if (ioctl(fd_, FBIOPAN_DISPLAY, &var) == 0) visiblePage_ = page;
        }
        return;
    }
    Canvas target(base, width_, height_, stride_);
    target.CopyFrom(back_, drawn);
}

bool WritePng(const Canvas& canvas, const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(canvas.Width());
    image.height = png_uint_32(canvas.Height());
    image.format = PNG_FORMAT_BGRA;
    const int ok = png_image_write_to_file(&image, path.c_str(), 0, canvas.Row(0), canvas.Stride() * 4, nullptr);
    png_image_free(&image);
    return ok != 0;
}

bool WriteRaw(const Canvas& canvas, const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    for (int32_t y = 0; y < canvas.Height() && ok; ++y) {
        const size_t bytes = size_t(canvas.Width()) * 4;
        ok = ::write(fd, canvas.Row(y), bytes) == ssize_t(bytes);
    }
    return ::close(fd) == 0 && ok;
}

} // namespace Graphics
