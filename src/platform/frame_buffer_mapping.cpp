/*
 * Maps a 32-bit frame buffer into memory, from either a display device or a regular file. map()
 * opens the node, lets its file type choose the helper that sets the geometry and mapSize_, and
 * only then calls mmap with that size. A failure at any step goes through unmap(), so the object
 * is left either fully mapped or empty. The descriptor stays open beside the mapping because
 * show_page() needs it for its ioctls.
 */
#include "platform/frame_buffer_mapping.h"

#include "platform/root_prefix.h"

#include <fcntl.h>
#include <linux/fb.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>

namespace {

// The layout of the regular file that stands in for the device.
constexpr int32_t kStandInWidth = 800;
constexpr int32_t kStandInHeight = 480;
constexpr uint32_t kBitsPerPixel = 32;
// One frame is 800 * 480 * 4 = 1,536,000 bytes.
constexpr std::size_t kStandInBytes = std::size_t(kStandInWidth) * kStandInHeight * (kBitsPerPixel / 8);

}  // namespace

FrameBufferMapping::~FrameBufferMapping() { unmap(); }

void FrameBufferMapping::unmap()
{
    // munmap needs the length used for mapping, so this must come before mapSize_ is cleared.
    if (map_ != nullptr)
        (void)::munmap(map_, mapSize_);
    map_ = nullptr;
    mapSize_ = 0;
    width_ = height_ = stride_ = 0;
    // map_device() only ever raises this to 2, so a new mapping relies on the reset to 1 here.
    pages_ = 1;
    depthChanged_ = false;
    fd_.reset();
}

FrameBufferMapping::Failure FrameBufferMapping::map(std::string_view logicalPath, Options options)
{
    unmap();
    fd_.reset(::open(qv_path(logicalPath).c_str(), O_RDWR | O_CLOEXEC));
    Failure failure = Failure::None;
    struct stat st { };
    if (!fd_)
        failure = Failure::Open;
    else if (::fstat(fd_.get(), &st) != 0)
        failure = Failure::Stat;
    else if (S_ISREG(st.st_mode))
        failure = map_stand_in_file(static_cast<std::size_t>(st.st_size));
    else
        failure = map_device(options);

    if (failure == Failure::None) {
        // MAP_SHARED carries the drawing through to the device or file; a private mapping would
        // keep the pixels in this process.
        void* mapped = ::mmap(nullptr, mapSize_, PROT_READ | PROT_WRITE, MAP_SHARED, fd_.get(), 0);
        if (mapped == MAP_FAILED)
            failure = Failure::Map;
        else
            map_ = mapped;
    }
    if (failure != Failure::None) {
        // unmap() makes system calls that can change errno, so the failed step's value is held
        // across it.
        const ErrnoKeeper keep;
        unmap();
    }
    return failure;
}

FrameBufferMapping::Failure FrameBufferMapping::map_stand_in_file(std::size_t fileSize)
{
    width_ = kStandInWidth;
    height_ = kStandInHeight;
    stride_ = kStandInWidth;
    mapSize_ = kStandInBytes;
    // Only a shorter file is resized; a longer one keeps its length, and just its first frame is
    // mapped.
    if (fileSize < kStandInBytes && ::ftruncate(fd_.get(), static_cast<off_t>(kStandInBytes)) != 0)
        return Failure::Size;
    return Failure::None;
}

FrameBufferMapping::Failure FrameBufferMapping::map_device(Options options)
{
    fb_fix_screeninfo fix{};
    fb_var_screeninfo var{};
    if (::ioctl(fd_.get(), FBIOGET_FSCREENINFO, &fix) != 0)
        return Failure::FixedInfo;
    if (::ioctl(fd_.get(), FBIOGET_VSCREENINFO, &var) != 0)
        return Failure::VariableInfo;
    if (var.bits_per_pixel != kBitsPerPixel) {
        if (!options.setDepth)
            return Failure::WrongDepth;
        var.bits_per_pixel = kBitsPerPixel;
        if (::ioctl(fd_.get(), FBIOPUT_VSCREENINFO, &var) != 0)
            return Failure::SetDepth;
        // A driver may accept the request yet adjust the values, so the depth is read back before
        // it is believed.
        if (::ioctl(fd_.get(), FBIOGET_VSCREENINFO, &var) != 0 || var.bits_per_pixel != kBitsPerPixel)
            return Failure::DepthNotSet;
        depthChanged_ = true;
    }
    width_ = static_cast<int32_t>(var.xres);
    height_ = static_cast<int32_t>(var.yres);
    // The driver gives the row length in bytes, and a pixel takes 4: 3328 bytes make a stride of
    // 832 pixels.
    stride_ = static_cast<int32_t>(fix.line_length / 4);
    if (!options.pageFlip) {
        mapSize_ = std::size_t(var.xres_virtual) * var.yres_virtual * var.bits_per_pixel / 8;
        return Failure::None;
    }
    // A driver that refuses the second page leaves the display single-buffered.
    var.yres_virtual = var.yres * 2;
    var.yoffset = 0;
    // The height is read back too, since success alone does not prove there is room for two pages;
    // otherwise pages_ stays 1.
    if (::ioctl(fd_.get(), FBIOPUT_VSCREENINFO, &var) == 0 && ::ioctl(fd_.get(), FBIOGET_VSCREENINFO, &var) == 0
        && var.yres_virtual >= var.yres * 2)
        pages_ = 2;
    // Whole rows are counted, padding included: 3200 bytes * 480 rows * 2 pages = 3,072,000 bytes.
    mapSize_ = std::size_t(fix.line_length) * var.yres * std::size_t(pages_);
    return Failure::None;
}

bool FrameBufferMapping::show_page(int32_t page)
{
    fb_var_screeninfo var{};
    if (!fd_ || ::ioctl(fd_.get(), FBIOGET_VSCREENINFO, &var) != 0)
        return false;
    // Pages lie one below the other, so on a 480-row screen page 0 starts at row 0 and page 1 at
    // row 480.
    var.yoffset = static_cast<uint32_t>(page * height_);
    return ::ioctl(fd_.get(), FBIOPAN_DISPLAY, &var) == 0;
}

void text_console_to_graphics_mode(std::string_view logicalConsole)
{
    const UniqueFd tty(::open(qv_path(logicalConsole).c_str(), O_RDWR | O_CLOEXEC));
    struct stat st { };
    if (tty && ::fstat(tty.get(), &st) == 0 && S_ISCHR(st.st_mode))
        (void)::ioctl(tty.get(), KDSETMODE, KD_GRAPHICS);
}
