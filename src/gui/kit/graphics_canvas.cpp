// Drawing primitives of the software renderer.
#include "gui/kit/graphics_canvas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "gui/kit/graphics_rows.h"
#include "gui/kit/resources.h"

namespace Graphics {

Canvas Canvas::Allocate(int32_t width, int32_t height)
{
    Canvas c;
    c.storage_.assign(size_t(width) * size_t(height), 0xFF000000u);
    c.pixels_ = c.storage_.data();
    c.width_ = width;
    c.height_ = height;
    c.stride_ = width;
    return c;
}

namespace {

// Generated pixels (a gradient's row, a tinted bitmap's row) go through a
// buffer of this many pixels on the stack: drawing allocates nothing.
constexpr int32_t kChunk = 256;

// A colour's alpha scaled by an opacity (0-255; beyond that range clamped).
int32_t scaleAlpha(int32_t alpha, int32_t opacity)
{
    if (opacity >= 255)
        return alpha;
    if (opacity <= 0)
        return 0;
    return (alpha * opacity + 127) / 255;
}

// One colour of coverage `alpha` (0-255) over an area already clipped.
void fillArea(Canvas& canvas, XRect a, uint32_t src, int32_t alpha)
{
    if (a.IsEmpty() || alpha <= 0)
        return;
    uint32_t* first = canvas.Row(a.Point1.Y) + a.Point1.X;
    if (alpha >= 255)
        Rows::Active().fill(first, canvas.Stride(), a.W(), a.H(), src | 0xFF000000u);
    else
        Rows::Active().blendSolid(first, canvas.Stride(), a.W(), a.H(), src, uint32_t(alpha));
}

// n pixels of a row that repeats every `width` pixels, starting `start`
// pixels into the source row: one period from the source, then the row
// copies itself in doubling steps.
void copyRepeated(uint32_t* row, int32_t n, const uint32_t* src, int32_t width, int32_t start)
{
    const int32_t first = std::min(n, width - start);
    std::memcpy(row, src + start, size_t(first) * 4);
    if (first == n)
        return;
    const int32_t period = std::min(n, width);
    std::memcpy(row + first, src, size_t(period - first) * 4);
    for (int32_t done = period; done < n;) {
        const int32_t m = std::min(done, n - done);
        std::memcpy(row + done, row, size_t(m) * 4);
        done += m;
    }
}

// Bitmap pixels multiplied by a tint, their alpha scaled by the tint's.
void tintPixels(uint32_t* out, const uint32_t* src, int32_t n, XColor tint, int32_t tintAlpha)
{
    const uint32_t tr = tint.Red + 1u, tg = tint.Green + 1u, tb = tint.Blue + 1u;
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t p = src[i];
        const uint32_t alpha = uint32_t(scaleAlpha(int32_t(p >> 24), tintAlpha));
        out[i] = (alpha << 24) | ((((p >> 16) & 0xFF) * tr >> 8) << 16) | ((((p >> 8) & 0xFF) * tg >> 8) << 8)
            | ((p & 0xFF) * tb >> 8);
    }
}

// dx * i / steps rounded half away from zero, in integers.
int32_t roundedStep(int32_t dx, int32_t i, int32_t steps)
{
    const int64_t twice = 2 * int64_t(dx) * i;
    return twice >= 0 ? int32_t((twice + steps) / (2 * int64_t(steps)))
                      : -int32_t((-twice + steps) / (2 * int64_t(steps)));
}

}  // namespace

void Canvas::FillRect(XRect clip, XRect r, XColor c, int32_t opacity)
{
    fillArea(*this, r.Intersect(clip).Intersect(Area()), PackColor(c), scaleAlpha(c.Alpha, opacity));
}

void Canvas::FillGradient(XRect clip, XRect r, const XColor corners[4], int32_t opacity)
{
    if (corners[0] == corners[1] && corners[0] == corners[2] && corners[0] == corners[3]) {
        FillRect(clip, r, corners[0], opacity);
        return;
    }
    const XRect a = r.Intersect(clip).Intersect(Area());
    if (a.IsEmpty())
        return;
    // Each row runs from its left to its right colour in 16.16 fixed point;
    // the rows' end colours run down the left and right edges.
    const int32_t w = std::max(1, r.W() - 1), h = std::max(1, r.H() - 1);
    auto ch = [](const XColor& c, int k) -> int32_t {
        return k == 0 ? c.Red : k == 1 ? c.Green : k == 2 ? c.Blue : c.Alpha;
    };
    const int32_t n = a.W();
    uint32_t chunk[kChunk];
    int32_t above[8] = {};  // the start and step of the row above, when it was opaque
    bool aboveOpaque = false;
    for (int32_t y = a.Point1.Y; y < a.Point2.Y; ++y) {
        const int32_t ty = y - r.Point1.Y;
        int32_t v[4], step[4];
        for (int k = 0; k < 4; ++k) {
            const int64_t left = (int64_t(ch(corners[0], k)) * (h - ty) + int64_t(ch(corners[3], k)) * ty) * 65536 / h;
            const int64_t right = (int64_t(ch(corners[1], k)) * (h - ty) + int64_t(ch(corners[2], k)) * ty) * 65536 / h;
            step[k] = int32_t((right - left) / w);
            v[k] = int32_t(left + int64_t(step[k]) * (a.Point1.X - r.Point1.X)) + 32768;
        }
        uint32_t* row = Row(y) + a.Point1.X;
        int32_t red = v[0], green = v[1], blue = v[2], alpha = v[3];
        if (step[3] == 0 && scaleAlpha(alpha >> 16, opacity) >= 255) {
            // Opaque all along. A row that starts and steps as the one above
            // (a gradient from left to right only) is a copy of it.
            const int32_t now[8] = {v[0], v[1], v[2], v[3], step[0], step[1], step[2], step[3]};
            if (aboveOpaque && std::equal(now, now + 8, above)) {
                std::memcpy(row, Row(y - 1) + a.Point1.X, size_t(n) * 4);
                continue;
            }
            std::copy(now, now + 8, above);
            aboveOpaque = true;
            for (int32_t i = 0; i < n; ++i) {
                row[i] =
                    0xFF000000u | (uint32_t(red >> 16) << 16) | (uint32_t(green >> 16) << 8) | uint32_t(blue >> 16);
                red += step[0];
                green += step[1];
                blue += step[2];
            }
            continue;
        }
        aboveOpaque = false;
        for (int32_t done = 0; done < n; done += kChunk) {
            const int32_t m = std::min(kChunk, n - done);
            for (int32_t i = 0; i < m; ++i) {
                chunk[i] = (uint32_t(scaleAlpha(alpha >> 16, opacity)) << 24) | (uint32_t(red >> 16) << 16)
                    | (uint32_t(green >> 16) << 8) | uint32_t(blue >> 16);
                red += step[0];
                green += step[1];
                blue += step[2];
                alpha += step[3];
            }
            Rows::Active().blendPixels(row + done, chunk, m);
        }
    }
}

void Canvas::Frame(XRect clip, XRect r, int32_t width, XColor c, int32_t opacity)
{
    if (width <= 0 || r.IsEmpty())
        return;
    width = std::min({width, (r.W() + 1) / 2, (r.H() + 1) / 2});
    const XRect& p = r;
    FillRect(clip, {p.Point1.X, p.Point1.Y, p.Point2.X, p.Point1.Y + width}, c, opacity);
    FillRect(clip, {p.Point1.X, p.Point2.Y - width, p.Point2.X, p.Point2.Y}, c, opacity);
    FillRect(clip, {p.Point1.X, p.Point1.Y + width, p.Point1.X + width, p.Point2.Y - width}, c, opacity);
    FillRect(clip, {p.Point2.X - width, p.Point1.Y + width, p.Point2.X, p.Point2.Y - width}, c, opacity);
}

void Canvas::Line(XRect clip, XPoint p1, XPoint p2, int32_t width, XColor c, int32_t opacity)
{
    width = std::max(width, 1);
    const int32_t lo = width / 2, hi = width - lo;
    // Straight lines are rectangles; the caret and the soft-key underlines
    // are all of this kind.
    if (p1.Y == p2.Y) {
        FillRect(clip, {std::min(p1.X, p2.X), p1.Y - lo, std::max(p1.X, p2.X), p1.Y + hi}, c, opacity);
        return;
    }
    if (p1.X == p2.X) {
        FillRect(clip, {p1.X - lo, std::min(p1.Y, p2.Y), p1.X + hi, std::max(p1.Y, p2.Y)}, c, opacity);
        return;
    }
    // Other lines: a square brush of the line's width stepped along the
    // longer axis; the end point itself is not drawn, as for straight lines.
    const int32_t dx = p2.X - p1.X, dy = p2.Y - p1.Y;
    const int32_t steps = std::max(std::abs(dx), std::abs(dy));
    const XRect a = clip.Intersect(Area());
    const int32_t alpha = scaleAlpha(c.Alpha, opacity);
    if (a.IsEmpty() || alpha == 0)
        return;
    const uint32_t src = PackColor(c);
    const bool steep = std::abs(dy) > std::abs(dx);
    for (int32_t i = 0; i < steps; ++i) {
        const int32_t x = p1.X + roundedStep(dx, i, steps);
        const int32_t y = p1.Y + roundedStep(dy, i, steps);
        // Across the line only: a steep line widens horizontally.
        XRect dot = steep ? XRect(x - lo, y, x + hi, y + 1) : XRect(x, y - lo, x + 1, y + hi);
        fillArea(*this, dot.Intersect(a), src, alpha);
    }
}

void Canvas::DrawBitmap(XRect clip, XRect dst, Resources::Bitmap& bitmap, int32_t frame, XPoint srcOrigin, XColor tint,
                        int32_t opacity)
{
    const XPoint size = bitmap.FrameSize();
    if (size.X <= 0 || size.Y <= 0 || frame < 0 || frame >= bitmap.NoOfFrames())
        return;
    const XRect a = dst.Intersect(clip).Intersect(Area());
    if (a.IsEmpty())
        return;
    // Untinted bitmaps blend with their own alpha, and opaque ones are copied;
    // tinted ones go through a buffer of tinted pixels.
    const bool plain = tint == XColor{255, 255, 255, 255} && opacity >= 255;
    const bool copy = plain && bitmap.IsOpaque();
    const int32_t tintAlpha = scaleAlpha(tint.Alpha, opacity);
    if (tintAlpha == 0)
        return;
    auto wrap = [](int32_t v, int32_t n) {
        v %= n;
        return v < 0 ? v + n : v;
    };
    // Source coordinates repeat, so a wallpaper tiles the area.
    const int32_t sx0 = wrap(a.Point1.X - dst.Point1.X + srcOrigin.X, size.X);
    const int32_t n = a.W();
    uint32_t chunk[kChunk];
    for (int32_t y = a.Point1.Y; y < a.Point2.Y; ++y) {
        const uint32_t* src = bitmap.FrameRow(frame, wrap(y - dst.Point1.Y + srcOrigin.Y, size.Y));
        uint32_t* row = Row(y) + a.Point1.X;
        if (copy) {
            // A wallpaper's rows repeat every tile: a row a tile below one
            // already drawn is a copy of it.
            if (y - a.Point1.Y >= size.Y)
                std::memcpy(row, Row(y - size.Y) + a.Point1.X, size_t(n) * 4);
            else
                copyRepeated(row, n, src, size.X, sx0);
            continue;
        }
        // The runs of the source row between its wraps.
        for (int32_t done = 0, sx = sx0; done < n;) {
            const int32_t m = std::min({n - done, size.X - sx, plain ? n : kChunk});
            if (plain) {
                Rows::Active().blendPixels(row + done, src + sx, m);
            } else {
                tintPixels(chunk, src + sx, m, tint, tintAlpha);
                Rows::Active().blendPixels(row + done, chunk, m);
            }
            done += m;
            sx += m;
            if (sx == size.X)
                sx = 0;
        }
    }
}

void Canvas::DrawMask(XRect clip, XPoint origin, const uint8_t* mask, int32_t w, int32_t h, int32_t pitch, XColor c)
{
    const XRect a = XRect(origin.X, origin.Y, origin.X + w, origin.Y + h).Intersect(clip).Intersect(Area());
    if (a.IsEmpty() || c.Alpha == 0)
        return;
    const uint8_t* m = mask + size_t(a.Point1.Y - origin.Y) * size_t(pitch) + size_t(a.Point1.X - origin.X);
    Rows::Active().blendMask(Row(a.Point1.Y) + a.Point1.X, stride_, m, pitch, a.W(), a.H(), PackColor(c), c.Alpha);
}

void Canvas::DrawGlyph(XRect clip, XPoint origin, const Resources::Glyph& g, XColor c)
{
    // The blank columns of the padding are drawn too: they leave their
    // pixels as they are, and rows of whole groups of four blend fastest.
    DrawMask(clip, origin, g.Mask.data(), g.Pitch, g.Height, g.Pitch, c);
}

void Canvas::CopyFrom(const Canvas& src, XRect area)
{
    XRect a = area.Intersect(Area()).Intersect(src.Area());
    if (a.IsEmpty())
        return;
    for (int32_t y = a.Point1.Y; y < a.Point2.Y; ++y)
        std::memcpy(Row(y) + a.Point1.X, src.Row(y) + a.Point1.X, size_t(a.W()) * 4);
}

}  // namespace Graphics
