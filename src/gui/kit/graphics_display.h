// Display back-ends and the PNG writer.
//
// The root draws into a back buffer (a canvas of the display's size); Present
// then shows the areas that were drawn:
// - MemoryDisplay: the back buffer is all there is (tests, the harness).
// - FrameBufferDisplay: the frame buffer as platform/frame_buffer_mapping.h
//   maps it, with page flipping asked for and 32 bits per pixel required.
//   With one page the drawn areas are copied into it; with two each update
//   is drawn whole into the hidden page, which is then panned into view.
//   Byte order B, G, R, A per pixel (see graphics_canvas.h); a frame-buffer
//   file reads with `convert -size 800x480 -depth 8 bgra:FILE`.
#pragma once

#include <memory>
#include <string>

#include "gui/kit/graphics_canvas.h"
#include "platform/frame_buffer_mapping.h"

namespace Graphics {

class Display {
public:
    virtual ~Display() = default;
    virtual Canvas& BackBuffer() = 0;
    virtual void Present(XRect drawn) = 0;
    int32_t Width() { return BackBuffer().Width(); }
    int32_t Height() { return BackBuffer().Height(); }
};

class MemoryDisplay : public Display {
public:
    MemoryDisplay(int32_t width, int32_t height)
        : canvas_(Canvas::Allocate(width, height))
    { }
    Canvas& BackBuffer() override { return canvas_; }
    void Present(XRect) override { }

private:
    Canvas canvas_;
};

class FrameBufferDisplay : public Display {
public:
    // Opens the frame buffer at a logical path (through qv_path): the
    // program names its device, a sandbox root holds a file in its place.
    // On failure returns null and puts the reason into *error.
    static std::unique_ptr<FrameBufferDisplay> Open(const std::string& logicalPath, std::string* error);

    Canvas& BackBuffer() override { return back_; }
    void Present(XRect drawn) override;
    bool IsDoubleBuffered() const { return mapping_.pages() == 2; }

private:
    FrameBufferDisplay() = default;
    FrameBufferMapping mapping_;
    int32_t visiblePage_ = 0;
    Canvas back_;
};

// Writes a canvas as an RGBA PNG file (a machine path). False on failure.
bool WritePng(const Canvas& canvas, const std::string& path);
// Writes the raw pixels (B, G, R, A) of a canvas to a file.
bool WriteRaw(const Canvas& canvas, const std::string& path);

}  // namespace Graphics
