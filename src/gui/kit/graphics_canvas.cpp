// Drawing primitives of the software renderer.
#include "graphics_canvas.h"

#include <cmath>
#include <cstring>

#include "resources.h"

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

int32_t scaleAlpha(int32_t alpha, int32_t opacity)
{
    return opacity >= 255 ? alpha : (alpha * opacity + 127) / 255;
}

} // namespace

void Canvas::FillRect(XRect clip, XRect r, XColor c, int32_t opacity)
{
    XRect a = r.Intersect(clip).Intersect(Area());
    const int32_t alpha = scaleAlpha(c.Alpha, opacity);
    if (a.IsEmpty() || alpha == 0) return;
    const uint32_t src = PackColor(c);
    for (int32_t y = a.Point1.Y; y < a.Point2.Y; ++y) {
        uint32_t* row = Row(y);
        if (alpha >= 255) {
            std::fill(row + a.Point1.X, row + a.Point2.X, src | 0xFF000000u);
        } else {
            for (int32_t x = a.Point1.X; x < a.Point2.X; ++x) row[x] = Blend(row[x], src, uint32_t(alpha));
        }
    }
}

void Canvas::FillGradient(XRect clip, XRect r, const XColor corners[4], int32_t opacity)
{
    if (corners[0] == corners[1] && corners[0] == corners[2] && corners[0] == corners[3]) {
        FillRect(clip, r, corners[0], opacity);
        return;
    }
    XRect a = r.Intersect(clip).Intersect(Area());
    if (a.IsEmpty()) return;
    // Each row runs from its left to its right colour in 16.16 fixed point;
    // the rows' end colours run down the left and right edges.
    const int32_t w = std::max(1, r.W() - 1), h = std::max(1, r.H() - 1);
    auto ch = [](const XColor& c, int k) -> int32_t {
        return k == 0 ? c.Red : k == 1 ? c.Green : k == 2 ? c.Blue : c.Alpha;
    };
    for (int32_t y = a.Point1.Y; y < a.Point2.Y; ++y) {
        const int32_t ty = y - r.Point1.Y;
        int32_t v[4], step[4];
        for (int k = 0; k < 4; ++k) {
            const int64_t left = (int64_t(ch(corners[0], k)) * (h - ty) + int64_t(ch(corners[3], k)) * ty) * 65536 / h;
            const int64_t right = (int64_t(ch(corners[1], k)) * (h - ty) + int64_t(ch(corners[2], k)) * ty) * 65536 / h;
            step[k] = int32_t((right - left) / w);
            v[k] = int32_t(left + int64_t(step[k]) * (a.Point1.X - r.Point1.X)) + 32768;
        }
        uint32_t* row = Row(y);
        for (int32_t x = a.Point1.X; x < a.Point2.X; ++x) {
            const uint32_t alpha = uint32_t(scaleAlpha(v[3] >> 16, opacity));
            const uint32_t src = 0xFF000000u | (uint32_t(v[0] >> 16) << 16) | (uint32_t(v[1] >> 16) << 8) | uint32_t(v[2] >> 16);
            row[x] = Blend(row[x], src, alpha);
            for (int k = 0; k < 4; ++k) v[k] += step[k];
        }
    }
}

void Canvas::Frame(XRect clip, XRect r, int32_t width, XColor c, int32_t opacity)
{
    if (width <= 0 || r.IsEmpty()) return;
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
    XRect a = clip.Intersect(Area());
    const int32_t alpha = scaleAlpha(c.Alpha, opacity);
    const uint32_t src = PackColor(c);
    const bool steep = std::abs(dy) > std::abs(dx);
    for (int32_t i = 0; i < steps; ++i) {
        const int32_t x = p1.X + int32_t(std::lround(double(dx) * i / steps));
        const int32_t y = p1.Y + int32_t(std::lround(double(dy) * i / steps));
        // Across the line only: a steep line widens horizontally.
        XRect dot = steep ? XRect(x - lo, y, x + hi, y + 1) : XRect(x, y - lo, x + 1, y + hi);
        dot = dot.Intersect(a);
        for (int32_t yy = dot.Point1.Y; yy < dot.Point2.Y; ++yy) {
            uint32_t* row = Row(yy);
            for (int32_t xx = dot.Point1.X; xx < dot.Point2.X; ++xx) row[xx] = Blend(row[xx], src, uint32_t(alpha));
        }
    }
}

void Canvas::DrawBitmap(XRect clip, XRect dst, Resources::Bitmap& bitmap, int32_t frame, XPoint srcOrigin,
                        XColor tint, int32_t opacity)
{
    const XPoint size = bitmap.FrameSize();
    if (size.X <= 0 || size.Y <= 0 || frame < 0 || frame >= bitmap.NoOfFrames()) return;
    XRect a = dst.Intersect(clip).Intersect(Area());
    if (a.IsEmpty()) return;
    const bool plain = tint == XColor{255, 255, 255, 255} && opacity >= 255;
    const uint32_t tr = tint.Red + 1u, tg = tint.Green + 1u, tb = tint.Blue + 1u;
    const int32_t ta = scaleAlpha(tint.Alpha, opacity);
    auto wrap = [](int32_t v, int32_t n) { v %= n; return v < 0 ? v + n : v; };
    // Source coordinates repeat, so a wallpaper tiles the area.
    const int32_t sx0 = wrap(a.Point1.X - dst.Point1.X + srcOrigin.X, size.X);
    for (int32_t y = a.Point1.Y; y < a.Point2.Y; ++y) {
        const uint32_t* src = bitmap.FrameRow(frame, wrap(y - dst.Point1.Y + srcOrigin.Y, size.Y));
        uint32_t* row = Row(y);
        int32_t sx = sx0;
        for (int32_t x = a.Point1.X; x < a.Point2.X; ++x) {
            uint32_t p = src[sx];
            if (++sx == size.X) sx = 0;
            uint32_t alpha = p >> 24;
            if (plain) {
                row[x] = alpha == 255 ? p : Blend(row[x], p, alpha);
                continue;
            }
            p = ((((p >> 16) & 0xFF) * tr >> 8) << 16) | ((((p >> 8) & 0xFF) * tg >> 8) << 8) | ((p & 0xFF) * tb >> 8);
            alpha = uint32_t(scaleAlpha(int32_t(alpha), ta));
            row[x] = Blend(row[x], p, alpha);
        }
    }
}

void Canvas::DrawMask(XRect clip, XPoint origin, const uint8_t* mask, int32_t w, int32_t h, int32_t pitch, XColor c)
{
    XRect a = XRect(origin.X, origin.Y, origin.X + w, origin.Y + h).Intersect(clip).Intersect(Area());
    if (a.IsEmpty() || c.Alpha == 0) return;
    const uint32_t src = PackColor(c);
    for (int32_t y = a.Point1.Y; y < a.Point2.Y; ++y) {
        const uint8_t* m = mask + size_t(y - origin.Y) * size_t(pitch);
        uint32_t* row = Row(y);
        for (int32_t x = a.Point1.X; x < a.Point2.X; ++x) {
            const uint32_t cov = m[x - origin.X];
            if (cov == 0) continue;
            row[x] = Blend(row[x], src, c.Alpha == 255 ? cov : (cov * c.Alpha + 127) / 255);
        }
    }
}

void Canvas::CopyFrom(const Canvas& src, XRect area)
{
    XRect a = area.Intersect(Area()).Intersect(src.Area());
    if (a.IsEmpty()) return;
    for (int32_t y = a.Point1.Y; y < a.Point2.Y; ++y)
        std::memcpy(Row(y) + a.Point1.X, src.Row(y) + a.Point1.X, size_t(a.W()) * 4);
}

} // namespace Graphics
