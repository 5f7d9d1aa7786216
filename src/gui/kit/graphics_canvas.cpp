// Drawing primitives of the software renderer.
#include "graphics_canvas.h"

#include <algorithm>
#include <cstdlib>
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

// Generated pixels (a gradient's row, a tinted bitmap's row) go through a
// buffer of this many pixels on the stack: drawing allocates nothing.
constexpr int32_t kChunk = 256;

// x / 255 rounded to the nearest integer, for x up to 255 * 255.
inline uint32_t div255(uint32_t x)
{
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// A colour's alpha scaled by an opacity (0-255; beyond that range clamped).
int32_t scaleAlpha(int32_t alpha, int32_t opacity)
{
    if (opacity >= 255) return alpha;
    if (opacity <= 0) return 0;
    return int32_t(div255(uint32_t(alpha * opacity)));
}

// One pixel s (its alpha byte ignored) of coverage a over a pixel d. Two
// channels share each 32-bit product, 16 bits apart, so they cannot carry
// into each other; the alpha channel blends as a channel whose colour is 255.
inline uint32_t blendPixel(uint32_t d, uint32_t s, uint32_t a)
{
    const uint32_t inv = 255 - a;
    uint32_t rb = (s & 0xFF00FFu) * a + (d & 0xFF00FFu) * inv + 0x800080u;
    uint32_t ag = (((s >> 8) & 0xFFu) | 0xFF0000u) * a + ((d >> 8) & 0xFF00FFu) * inv + 0x800080u;
    rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
    ag = (ag + ((ag >> 8) & 0xFF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}

// Four pixels at a time in vector registers, written with the compiler's
// generic vectors so that every target builds them (SSE2 on a PC, NEON on
// ARM, plain integers elsewhere).
using V4u8 = uint8_t __attribute__((vector_size(4)));
using V8u16 = uint16_t __attribute__((vector_size(16)));
using V4u32 = uint32_t __attribute__((vector_size(16)));

inline V4u32 load4(const uint32_t* p)
{
    V4u32 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store4(uint32_t* p, V4u32 v)
{
    std::memcpy(p, &v, sizeof v);
}

// Four pixels s (their alpha bytes 255) of coverages a (0-255, one a lane)
// over four pixels d: blendPixel on each. Seen as eight 16-bit lanes, a
// pixel is two lanes; masking and shifting puts its even and its odd bytes
// each alone in a lane with room above for the products, as blendPixel
// does in 32 bits. Nothing is unpacked, and the byte order does not matter.
inline V4u32 blend4(V4u32 d, V4u32 s, V4u32 a)
{
    const V8u16 cov = V8u16(a | (a << 16)), inv = 255 - cov;
    const V8u16 dw = V8u16(d), sw = V8u16(s);
    const V8u16 even = (sw & 0xFF) * cov + (dw & 0xFF) * inv + 128;
    const V8u16 odd = (sw >> 8) * cov + (dw >> 8) * inv + 128;
    return V4u32(((even + (even >> 8)) >> 8) | ((odd + (odd >> 8)) & 0xFF00));
}

// One colour of coverage `alpha` (1-254) over n pixels.
void blendSolid(uint32_t* row, int32_t n, uint32_t src, uint32_t alpha)
{
    const V4u32 s = V4u32{} + (src | 0xFF000000u), a = V4u32{} + alpha;
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) store4(row + i, blend4(load4(row + i), s, a));
    for (; i < n; ++i) row[i] = blendPixel(row[i], src, alpha);
}

// One colour of coverage `alpha` (0-255) over n pixels.
void fillSpan(uint32_t* row, int32_t n, uint32_t src, int32_t alpha)
{
    if (alpha >= 255) std::fill_n(row, n, src | 0xFF000000u);
    else if (alpha > 0) blendSolid(row, n, src, uint32_t(alpha));
}

// n pixels, each of its own alpha, over a row.
void blendPixels(uint32_t* row, const uint32_t* src, int32_t n)
{
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const V4u32 s = load4(src + i);
        store4(row + i, blend4(load4(row + i), s | 0xFF000000u, s >> 24));
    }
    for (; i < n; ++i) row[i] = blendPixel(row[i], src[i], src[i] >> 24);
}

// One colour through an 8-bit coverage mask, the colour's own alpha
// (1-255) applied to the coverage. Groups of four blank pixels, common
// around and inside glyphs, are passed over.
void blendMask(uint32_t* row, const uint8_t* mask, int32_t n, uint32_t src, uint32_t alpha)
{
    int32_t i = 0;
    const V4u32 s = V4u32{} + (src | 0xFF000000u);
    for (; i + 4 <= n; i += 4) {
        uint32_t four;
        std::memcpy(&four, mask + i, sizeof four);
        if (four == 0) continue;
        V4u8 m;
        std::memcpy(&m, &four, sizeof m);
        V4u32 a = __builtin_convertvector(m, V4u32);
        if (alpha < 255) {
            a = a * alpha + 128;
            a = (a + (a >> 8)) >> 8;
        }
        store4(row + i, blend4(load4(row + i), s, a));
    }
    for (; i < n; ++i) row[i] = blendPixel(row[i], src, alpha >= 255 ? mask[i] : div255(mask[i] * alpha));
}

// n pixels of a row that repeats every `width` pixels, starting `start`
// pixels into the source row: one period from the source, then the row
// copies itself in doubling steps.
void copyRepeated(uint32_t* row, int32_t n, const uint32_t* src, int32_t width, int32_t start)
{
    const int32_t first = std::min(n, width - start);
    std::memcpy(row, src + start, size_t(first) * 4);
    if (first == n) return;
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
        out[i] = (alpha << 24) | ((((p >> 16) & 0xFF) * tr >> 8) << 16) | ((((p >> 8) & 0xFF) * tg >> 8) << 8) |
                 ((p & 0xFF) * tb >> 8);
    }
}

// dx * i / steps rounded half away from zero, in integers.
int32_t roundedStep(int32_t dx, int32_t i, int32_t steps)
{
    const int64_t twice = 2 * int64_t(dx) * i;
    return twice >= 0 ? int32_t((twice + steps) / (2 * int64_t(steps)))
                      : -int32_t((-twice + steps) / (2 * int64_t(steps)));
}

} // namespace

void Canvas::FillRect(XRect clip, XRect r, XColor c, int32_t opacity)
{
    const XRect a = r.Intersect(clip).Intersect(Area());
    const int32_t alpha = scaleAlpha(c.Alpha, opacity);
    if (a.IsEmpty() || alpha == 0) return;
    const uint32_t src = PackColor(c);
    for (int32_t y = a.Point1.Y; y < a.Point2.Y; ++y) fillSpan(Row(y) + a.Point1.X, a.W(), src, alpha);
}

void Canvas::FillGradient(XRect clip, XRect r, const XColor corners[4], int32_t opacity)
{
    if (corners[0] == corners[1] && corners[0] == corners[2] && corners[0] == corners[3]) {
        FillRect(clip, r, corners[0], opacity);
        return;
    }
    const XRect a = r.Intersect(clip).Intersect(Area());
    if (a.IsEmpty()) return;
    // Each row runs from its left to its right colour in 16.16 fixed point;
    // the rows' end colours run down the left and right edges.
    const int32_t w = std::max(1, r.W() - 1), h = std::max(1, r.H() - 1);
    auto ch = [](const XColor& c, int k) -> int32_t {
        return k == 0 ? c.Red : k == 1 ? c.Green : k == 2 ? c.Blue : c.Alpha;
    };
    const int32_t n = a.W();
    uint32_t chunk[kChunk];
    int32_t above[8] = {}; // the start and step of the row above, when it was opaque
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
                row[i] = 0xFF000000u | (uint32_t(red >> 16) << 16) | (uint32_t(green >> 16) << 8) | uint32_t(blue >> 16);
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
                chunk[i] = (uint32_t(scaleAlpha(alpha >> 16, opacity)) << 24) | (uint32_t(red >> 16) << 16) |
                           (uint32_t(green >> 16) << 8) | uint32_t(blue >> 16);
                red += step[0];
                green += step[1];
                blue += step[2];
                alpha += step[3];
            }
            blendPixels(row + done, chunk, m);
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
    const XRect a = clip.Intersect(Area());
    const int32_t alpha = scaleAlpha(c.Alpha, opacity);
    if (a.IsEmpty() || alpha == 0) return;
    const uint32_t src = PackColor(c);
    const bool steep = std::abs(dy) > std::abs(dx);
    for (int32_t i = 0; i < steps; ++i) {
        const int32_t x = p1.X + roundedStep(dx, i, steps);
        const int32_t y = p1.Y + roundedStep(dy, i, steps);
        // Across the line only: a steep line widens horizontally.
        XRect dot = steep ? XRect(x - lo, y, x + hi, y + 1) : XRect(x, y - lo, x + 1, y + hi);
        dot = dot.Intersect(a);
        for (int32_t yy = dot.Point1.Y; yy < dot.Point2.Y; ++yy) fillSpan(Row(yy) + dot.Point1.X, dot.W(), src, alpha);
    }
}

void Canvas::DrawBitmap(XRect clip, XRect dst, Resources::Bitmap& bitmap, int32_t frame, XPoint srcOrigin,
                        XColor tint, int32_t opacity)
{
    const XPoint size = bitmap.FrameSize();
    if (size.X <= 0 || size.Y <= 0 || frame < 0 || frame >= bitmap.NoOfFrames()) return;
    const XRect a = dst.Intersect(clip).Intersect(Area());
    if (a.IsEmpty()) return;
    // Untinted bitmaps blend with their own alpha, and opaque ones are copied;
    // tinted ones go through a buffer of tinted pixels.
    const bool plain = tint == XColor{255, 255, 255, 255} && opacity >= 255;
    const bool copy = plain && bitmap.IsOpaque();
    const int32_t tintAlpha = scaleAlpha(tint.Alpha, opacity);
    if (tintAlpha == 0) return;
    auto wrap = [](int32_t v, int32_t n) { v %= n; return v < 0 ? v + n : v; };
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
            if (y - a.Point1.Y >= size.Y) std::memcpy(row, Row(y - size.Y) + a.Point1.X, size_t(n) * 4);
            else copyRepeated(row, n, src, size.X, sx0);
            continue;
        }
        // The runs of the source row between its wraps.
        for (int32_t done = 0, sx = sx0; done < n;) {
            const int32_t m = std::min({n - done, size.X - sx, plain ? n : kChunk});
            if (plain) {
                blendPixels(row + done, src + sx, m);
            } else {
                tintPixels(chunk, src + sx, m, tint, tintAlpha);
                blendPixels(row + done, chunk, m);
            }
            done += m;
            sx += m;
            if (sx == size.X) sx = 0;
        }
    }
}

void Canvas::DrawMask(XRect clip, XPoint origin, const uint8_t* mask, int32_t w, int32_t h, int32_t pitch, XColor c)
{
    const XRect a = XRect(origin.X, origin.Y, origin.X + w, origin.Y + h).Intersect(clip).Intersect(Area());
    if (a.IsEmpty() || c.Alpha == 0) return;
    const uint32_t src = PackColor(c);
    const uint8_t* m = mask + size_t(a.Point1.Y - origin.Y) * size_t(pitch) + size_t(a.Point1.X - origin.X);
    for (int32_t y = a.Point1.Y; y < a.Point2.Y; ++y, m += pitch)
        blendMask(Row(y) + a.Point1.X, m, a.W(), src, c.Alpha);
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
    if (a.IsEmpty()) return;
    for (int32_t y = a.Point1.Y; y < a.Point2.Y; ++y)
        std::memcpy(Row(y) + a.Point1.X, src.Row(y) + a.Point1.X, size_t(a.W()) * 4);
}

} // namespace Graphics
