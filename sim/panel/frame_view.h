// What the panel shows: the sandbox's frame-buffer file (800 x 480 pixels of
// B, G, R, A) and the display's backlight and blanking from the sandbox's
// sysfs files. Everything may be missing or short at any time (the register
// not started yet, a fresh sandbox): then there is no frame, and the panel
// shows black and looks again later. The file is read, not mapped: a mapping
// of a file that is cut short faults on its next read.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace panel {

inline constexpr int kWidth = 800;
inline constexpr int kHeight = 480;
inline constexpr size_t kFrameBytes = size_t(kWidth) * kHeight * 4;

class FrameView {
public:
    explicit FrameView(std::string root);
    ~FrameView();
    FrameView(const FrameView&) = delete;
    FrameView& operator=(const FrameView&) = delete;

    // Looks at the file: true when the frame differs from the last one
    // handed out (or appeared or vanished). The frame is then in Pixels().
    bool Refresh();
    bool HasFrame() const { return !frame_.empty(); }
    const uint8_t* Pixels() const { return frame_.data(); }
    // The light in 0-255: 0 when blanked or the backlight is off, else the
    // brightness over its maximum.
    uint8_t Light() const;

private:
    void close();
    std::string root_;
    int fd_ = -1;
    ino_t inode_ = 0;
    std::vector<uint8_t> frame_;
    std::vector<uint8_t> read_;
};

}  // namespace panel
