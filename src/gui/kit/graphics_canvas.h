// The software renderer's drawing surface and primitives.
//
// Pixel format: 32 bits per pixel, one uint32_t 0xAARRGGBB per pixel, which
// on a little-endian machine is the byte order B, G, R, A in memory: the
// layout of the Linux frame buffer at 32 bpp. A raw dump of a canvas (or of
// the frame-buffer file) reads back with
//     convert -size 800x480 -depth 8 bgra:FILE out.png
// Every primitive clips to the rectangle it is given and blends with the
// colour's alpha (straight alpha; the screen itself is always opaque).
//
// Blending a colour c of coverage a (0-255) over a pixel d gives, for each of
// red, green and blue, (c * a + d * (255 - a)) / 255 rounded to the nearest
// integer, and for the alpha d + (255 - d) * a / 255, rounded the same way.
// Primitives clip once, then fill, copy or blend whole rows: the blending
// loops are in graphics_rows.h.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/kit/kit_types.h"

namespace Resources {
class Bitmap;
struct Glyph;
}  // namespace Resources

namespace Graphics {

inline uint32_t PackColor(XColor c)
{
    return (uint32_t(c.Alpha) << 24) | (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) | c.Blue;
}

class Canvas {
public:
    Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    Canvas(Canvas&&) = default;  // the vector keeps its buffer when moved
    Canvas& operator=(Canvas&&) = default;
    // A canvas over memory someone else owns (a mapped frame buffer).
    Canvas(uint32_t* pixels, int32_t width, int32_t height, int32_t stride)
        : pixels_(pixels)
        , width_(width)
        , height_(height)
        , stride_(stride)
    { }
    // A canvas with memory of its own.
    static Canvas Allocate(int32_t width, int32_t height);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t Stride() const { return stride_; }
    uint32_t* Row(int32_t y) { return pixels_ + size_t(y) * size_t(stride_); }
    const uint32_t* Row(int32_t y) const { return pixels_ + size_t(y) * size_t(stride_); }
    uint32_t* Pixels() { return pixels_; }
    XRect Area() const { return {0, 0, width_, height_}; }

    // Solid or per-corner gradient fill (corners: top-left, top-right,
    // bottom-right, bottom-left), scaled by `opacity` (0-255).
    void FillRect(XRect clip, XRect r, XColor c, int32_t opacity = 255);
    void FillGradient(XRect clip, XRect r, const XColor corners[4], int32_t opacity = 255);
    void Frame(XRect clip, XRect r, int32_t width, XColor c, int32_t opacity = 255);
    void Line(XRect clip, XPoint p1, XPoint p2, int32_t width, XColor c, int32_t opacity = 255);
    // A bitmap frame with its own alpha at `dst`; `tint` colours bitmaps that
    // hold only coverage (alpha) and is otherwise multiplied in.
    void DrawBitmap(XRect clip, XRect dst, Resources::Bitmap& bitmap, int32_t frame, XPoint srcOrigin, XColor tint,
                    int32_t opacity = 255);
    // An 8-bit coverage mask in one colour.
    void DrawMask(XRect clip, XPoint origin, const uint8_t* mask, int32_t w, int32_t h, int32_t pitch, XColor c);
    // A glyph of the glyph cache with its mask's top-left corner at `origin`.
    void DrawGlyph(XRect clip, XPoint origin, const Resources::Glyph& g, XColor c);
    // Copies an area of another canvas of the same size (presenting a frame).
    void CopyFrom(const Canvas& src, XRect area);

private:
    std::vector<uint32_t> storage_;
    uint32_t* pixels_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t stride_ = 0;
};

}  // namespace Graphics
