// The frame buffer, mapped into memory, and the text console beside it.
//
// On the board the frame-buffer node is a device: its layout comes from the
// driver through ioctls, and the depth may have to be switched to 32 bits
// per pixel. On a PC a regular file stands in for it: the file is mapped as
// 800 x 480 pixels of 32 bits with no ioctl, and a file shorter than one frame
// is first sized to it (an access beyond its end would fault). What follows a
// failure (ending the process, an error text) is the caller's choice: the
// mapping only tells which step failed and leaves that step's errno in place.
#pragma once

#include "platform/unique_fd.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

class FrameBufferMapping {
public:
    enum class Failure : uint8_t {
        None,
        Open,          // the node cannot be opened
        Stat,          // the node cannot be examined
        Size,          // the stand-in file cannot be sized to one frame
        FixedInfo,     // the device gives no fixed screen information
        VariableInfo,  // the device gives no variable screen information
        WrongDepth,    // not 32 bits per pixel, and no switch was asked for
        SetDepth,      // the device refused the switch to 32 bits per pixel
        DepthNotSet,   // the device took the switch but did not make it
        Map,           // the pixels cannot be mapped
    };

    struct Options {
        // A device of another depth is switched to 32 bits per pixel.
        bool setDepth = false;
        // A device is asked for a second page of the visible size, to draw
        // into the hidden page and pan it into view; only the visible pages
        // are mapped. Without it the device's whole virtual area is mapped.
        bool pageFlip = false;
    };

    FrameBufferMapping() = default;
    ~FrameBufferMapping();
    FrameBufferMapping(const FrameBufferMapping&) = delete;
    FrameBufferMapping& operator=(const FrameBufferMapping&) = delete;

    // Opens and maps the frame buffer at a logical path (through the root
    // prefix). A mapping that is already there is given up first.
    Failure map(std::string_view logicalPath, Options options);
    void unmap();

    uint32_t* pixels() const { return static_cast<uint32_t*>(map_); }
    std::size_t bytes() const { return mapSize_; }
    // The visible screen; the stride (pixels from one row to the next) may
    // exceed the width on a device.
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    int32_t stride() const { return stride_; }
    // 2 when page flipping was asked for and the device gave a second page.
    int32_t pages() const { return pages_; }
    // True when the depth was switched to 32 bits per pixel by map().
    bool depth_changed() const { return depthChanged_; }

    // Pans page 0 or 1 of a two-page device into view; false when the device
    // refuses.
    bool show_page(int32_t page);

private:
    Failure map_stand_in_file(std::size_t fileSize);
    Failure map_device(Options options);

    UniqueFd fd_;
    void* map_ = nullptr;
    std::size_t mapSize_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t stride_ = 0;
    int32_t pages_ = 1;
    bool depthChanged_ = false;
};

// The kernel's text console must stop drawing over the frame buffer: a
// console that is a terminal is put into graphics mode. A console node that
// is missing or not a terminal (the stand-in on a PC) is left alone.
void text_console_to_graphics_mode(std::string_view logicalConsole);
