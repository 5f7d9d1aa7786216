// Memory and frame-buffer displays, PNG and raw writers.
#include "gui/kit/graphics_display.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace Graphics {

namespace {

// Reads errno, so call it straight after the failing system call, before anything else can
// overwrite the value.
std::string sysError(const std::string& what, const std::string& path)
{
    return what + " " + path + ": " + std::strerror(errno);
}

// The reason a frame buffer could not be opened, for the caller's error text.
std::string failureText(FrameBufferMapping::Failure failure, const std::string& path)
{
    using Failure = FrameBufferMapping::Failure;
    switch (failure) {
    case Failure::Open: return sysError("cannot open", path);
    case Failure::Stat: return sysError("cannot stat", path);
    case Failure::Size: return sysError("cannot size", path);
    case Failure::FixedInfo:
    case Failure::VariableInfo: return sysError("not a frame buffer:", path);
    case Failure::WrongDepth: return "frame buffer " + path + " is not 32 bits per pixel";
    default: return sysError("cannot map", path);
    }
}

}  // namespace

std::unique_ptr<FrameBufferDisplay> FrameBufferDisplay::Open(const std::string& logicalPath, std::string* error)
{
    std::string dummy;
    if (!error)
        error = &dummy;
    // The constructor is private, which std::make_unique could not reach, so the object is created
    // with new here.
    std::unique_ptr<FrameBufferDisplay> d(new FrameBufferDisplay);
    const auto failure = d->mapping_.map(logicalPath, {.pageFlip = true});
    if (failure != FrameBufferMapping::Failure::None) {
        *error = failureText(failure, logicalPath);
        return nullptr;
    }
    // The back buffer's rows are packed, its stride equal to its width, whatever stride the
    // mapping has; CopyFrom steps each canvas by its own.
    d->back_ = Canvas::Allocate(d->mapping_.width(), d->mapping_.height());
    return d;
}

void FrameBufferDisplay::Present(XRect drawn)
{
    uint32_t* base = mapping_.pixels();
    if (drawn.IsEmpty() || !base)
        return;
    const int32_t width = mapping_.width();
    const int32_t height = mapping_.height();
    const int32_t stride = mapping_.stride();
    // The hidden page missed the update that is on screen now, so copying just `drawn` would leave
    // old pixels elsewhere. The page index alternates: 1 - 0 = 1, then 1 - 1 = 0.
    if (mapping_.pages() == 2) {
        // Whole-screen update into the hidden page, then show it.
        const int32_t page = 1 - visiblePage_;
        Canvas target(base + size_t(page) * size_t(stride) * size_t(height), width, height, stride);
        target.CopyFrom(back_, back_.Area());
        // If the flip fails, the index stays with the page still shown, and the next update goes
        // to the hidden one again.
        if (mapping_.show_page(page))
            visiblePage_ = page;
        return;
    }
    Canvas target(base, width, height, stride);
    target.CopyFrom(back_, drawn);
}

bool WritePng(const Canvas& canvas, const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(canvas.Width());
    image.height = png_uint_32(canvas.Height());
    image.format = PNG_FORMAT_BGRA;
    // libpng counts the stride in components, four a pixel: 800 pixels make 3200.
    const int ok = png_image_write_to_file(&image, path.c_str(), 0, canvas.Row(0), canvas.Stride() * 4, nullptr);
    png_image_free(&image);
    return ok != 0;
}

bool WriteRaw(const Canvas& canvas, const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = true;
    // Row by row, so padding beyond the width stays out of the file. A short write counts as
    // failure and ends the loop.
    for (int32_t y = 0; y < canvas.Height() && ok; ++y) {
        const size_t bytes = size_t(canvas.Width()) * 4;
        ok = ::write(fd, canvas.Row(y), bytes) == ssize_t(bytes);
    }
    // close comes first in the condition so that the descriptor is released even after a failed
    // write.
    return ::close(fd) == 0 && ok;
}

}  // namespace Graphics
