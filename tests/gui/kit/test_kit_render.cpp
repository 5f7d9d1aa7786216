// The software renderer: every primitive against a pixel-by-pixel model of
// its own, the views left out under an opaque cover, and a full redraw that
// allocates nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "gui/kit/demo/demo_scene.h"
#include "gui/kit/graphics_rows.h"
#include "gui/kit/harness/gui_harness.h"
#include "platform/font_location.h"

// Every allocation of the test program is counted: all the replaceable forms
// of new and delete, so that none of them pairs with another allocator's.
namespace {
// Constant-initialised, so allocations made by static constructors elsewhere in the program can
// already be counted; atomic because any thread may allocate.
std::atomic<long> g_allocations{0};

void* counted(std::size_t size) noexcept
{
    ++g_allocations;
    // malloc(0) may return null, which countedOrThrow would take for a failure, while new must
    // give a real pointer even for size zero.
    return std::malloc(size ? size : 1);
}

void* countedOrThrow(std::size_t size)
{
    if (void* p = counted(size))
        return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return countedOrThrow(size); }
void* operator new[](std::size_t size) { return countedOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
// Every delete form ends in free because every new form above gets its memory from malloc in
// counted().
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// ---- The model: one pixel at a time, with plain division ----

constexpr int32_t kW = 301, kH = 37;  // wider than the renderer's 256-pixel buffers, odd on purpose

// Blends colour s over pixel d with weight a, 0 to 255. Adding 127 before the division rounds to
// the nearest value: 0x99 over 0 at 254 is (153 * 254 + 127) / 255 = 152. The alpha byte of s is
// ignored, so callers pass the weight separately.
uint32_t modelBlend(uint32_t d, uint32_t s, uint32_t a)
{
    auto channel = [&](int shift) {
        const uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        return ((sc * a + dc * (255 - a) + 127) / 255) << shift;
    };
    // Alpha grows towards 255 instead of being mixed like a colour: 0x80 covered at 0x80 gives 128
    // + 64 = 192, and an opaque pixel stays opaque.
    const uint32_t da = d >> 24;
    return channel(0) | channel(8) | channel(16) | ((da + ((255 - da) * a + 127) / 255) << 24);
}

// Combines two alphas with the same rounding as the blend: 0x80 at opacity 100 gives (12800 + 127)
// / 255 = 50. Full opacity returns alpha untouched.
uint32_t modelScale(uint32_t alpha, int32_t opacity)
{
    return opacity >= 255 ? alpha : (alpha * uint32_t(opacity) + 127) / 255;
}

// Alpha goes in the top byte, the layout of canvas pixels, whereas XColor::Rgba takes it in the
// lowest byte.
uint32_t packed(XColor c)
{
    return (uint32_t(c.Alpha) << 24) | (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) | c.Blue;
}

// The % operator keeps the sign of v, so a negative remainder is moved up by n: -3 in a tile of 7
// gives 4. n must be positive.
int32_t wrap(int32_t v, int32_t n)
{
    v %= n;
    return v < 0 ? v + n : v;
}

// The expected picture, in the canvas's own pixel format. Each drawing method mirrors one Canvas
// primitive and reaches the pixels through each(), so clipping is done in a single place.
struct Model {
    std::vector<uint32_t> px = std::vector<uint32_t>(size_t(kW) * kH);
    uint32_t& at(int32_t x, int32_t y) { return px[size_t(y) * kW + size_t(x)]; }

    // Calls f(x, y) for every pixel of r inside the clip and the canvas.
    template <class F>
    void each(XRect clip, XRect r, F f)
    {
        // Cutting to the canvas as well as the clip keeps at(), which checks nothing, inside the
        // vector when a case draws past the edges.
        const XRect a = r.Intersect(clip).Intersect({0, 0, kW, kH});
        for (int32_t y = a.Point1.Y; y < a.Point2.Y; ++y)
            for (int32_t x = a.Point1.X; x < a.Point2.X; ++x)
                f(x, y);
    }
    void fill(XRect clip, XRect r, XColor c, int32_t opacity)
    {
        const uint32_t a = modelScale(c.Alpha, opacity);
        each(clip, r, [&](int32_t x, int32_t y) { at(x, y) = modelBlend(at(x, y), packed(c), a); });
    }
    // The corners in k run clockwise: top left, top right, bottom right, bottom left.
    void gradient(XRect clip, XRect r, const XColor k[4], int32_t opacity)
    {
        // Each channel runs down the left and right edges, then across the
        // row, in 16.16 fixed point.
        const int32_t w = std::max(1, r.W() - 1), h = std::max(1, r.H() - 1);
        const uint8_t XColor::*channel[4] = {&XColor::Red, &XColor::Green, &XColor::Blue, &XColor::Alpha};
        each(clip, r, [&](int32_t x, int32_t y) {
            int32_t v[4];
            for (int c = 0; c < 4; ++c) {
                // Distances are measured from the rectangle and not from the clip, so clipping a
                // gradient does not shift its colours.
                const int32_t ty = y - r.Point1.Y;
                // 64 bits are needed in general: 255 * h * 65536 passes the 32-bit signed limit
                // once h is above 128.
                const int64_t left =
                    (int64_t(k[0].*channel[c]) * (h - ty) + int64_t(k[3].*channel[c]) * ty) * 65536 / h;
                const int64_t right =
                    (int64_t(k[1].*channel[c]) * (h - ty) + int64_t(k[2].*channel[c]) * ty) * 65536 / h;
                // The division comes before the multiplication, giving one truncated step for
                // every pixel of the row; multiplying first could round differently. Adding 32768
                // rounds to nearest: half way from 0 to 255 is 127.5 and becomes 128.
                v[c] = int32_t((left + (right - left) / w * (x - r.Point1.X) + 32768) >> 16);
            }
            const uint32_t s = (uint32_t(v[0]) << 16) | (uint32_t(v[1]) << 8) | uint32_t(v[2]);
            at(x, y) = modelBlend(at(x, y), s, modelScale(uint32_t(v[3]), opacity));
        });
    }
    void bitmap(XRect clip, XRect dst, const std::vector<uint32_t>& src, int32_t bw, int32_t bh, XPoint origin,
                XColor tint, int32_t opacity)
    {
        // An untinted bitmap at full opacity uses its pixels as they are.
        const bool plain = tint == XColor{255, 255, 255, 255} && opacity >= 255;
        const uint32_t ta = modelScale(tint.Alpha, opacity);
        each(clip, dst, [&](int32_t x, int32_t y) {
            // The tile is anchored at the corner of dst and shifted by origin, and wrap() repeats
            // it both ways, also for negative offsets.
            uint32_t p = src[size_t(wrap(y - dst.Point1.Y + origin.Y, bh)) * size_t(bw)
                             + size_t(wrap(x - dst.Point1.X + origin.X, bw))];
            uint32_t a = p >> 24;
            if (!plain) {
                // Multiplying by tint + 1 and shifting by 8 lets 255 leave a channel unchanged (c
                // * 256 >> 8 = c). This truncates, unlike the blend: 200 under a tint of 0x80 is
                // 200 * 129 >> 8 = 100.
                p = ((((p >> 16) & 0xFF) * (tint.Red + 1u) >> 8) << 16)
                    | ((((p >> 8) & 0xFF) * (tint.Green + 1u) >> 8) << 8) | ((p & 0xFF) * (tint.Blue + 1u) >> 8);
                // Alpha is scaled in two rounded steps, tint by opacity and then pixel by the
                // result. A tint alpha of 192 at opacity 230 gives 173, which then scales the
                // pixel's own alpha.
                a = modelScale(a, int32_t(ta));
            }
            at(x, y) = modelBlend(at(x, y), p, a);
        });
    }
    // Coverage takes the place of opacity: each byte is scaled by the colour's alpha. pitch is the
    // distance between rows in bytes and may be larger than w.
    void mask(XRect clip, XPoint origin, const uint8_t* m, int32_t w, int32_t h, int32_t pitch, XColor c)
    {
        each(clip, {origin.X, origin.Y, origin.X + w, origin.Y + h}, [&](int32_t x, int32_t y) {
            const uint32_t cov = m[size_t(y - origin.Y) * size_t(pitch) + size_t(x - origin.X)];
            at(x, y) = modelBlend(at(x, y), packed(c), modelScale(cov, c.Alpha));
        });
    }
    void line(XRect clip, XPoint p1, XPoint p2, int32_t width, XColor c)
    {
        // A square brush stepped along the longer axis, the end point left out.
        const int32_t lo = width / 2, hi = width - lo;
        const int32_t dx = p2.X - p1.X, dy = p2.Y - p1.Y, steps = std::max(std::abs(dx), std::abs(dy));
        const bool steep = std::abs(dy) > std::abs(dx);
        // With equal end points steps is 0, so nothing is drawn and the divisions below are never
        // reached.
        for (int32_t i = 0; i < steps; ++i) {
            // lround takes halves away from zero, so 2.5 goes to 3 and -2.5 to -3; lines leaning
            // left and right stay mirror images.
            const int32_t x = p1.X + int32_t(std::lround(double(dx) * i / steps));
            const int32_t y = p1.Y + int32_t(std::lround(double(dy) * i / steps));
            // The strip is one pixel deep along the longer axis, and every step has its own row or
            // column. No pixel is blended twice, which would show in a translucent line.
            fill(clip, steep ? XRect(x - lo, y, x + hi, y + 1) : XRect(x, y - lo, x + 1, y + hi), c, 255);
        }
    }
};

// A background of every kind of pixel, translucent ones included, so that
// every channel of every blend is seen.
uint32_t backgroundAt(int32_t x, int32_t y)
{
    // The value depends on x and y alone, so the same background can be computed again later for
    // the failure message. Unsigned arithmetic may wrap here.
    uint32_t h = uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // Two hash bits choose between opaque, transparent, half transparent and an arbitrary alpha.
    const uint32_t alphas[4] = {0xFF, 0x00, 0x80, h >> 24};
    return (alphas[(h >> 3) & 3] << 24) | (h & 0xFFFFFF);
}

// One comparison: draw must make matching calls on the canvas and on the model.
struct RenderCase {
    const char* name;
    std::function<void(Graphics::Canvas&, Model&)> draw;
};

// Bitmaps and masks of the cases.
std::vector<uint32_t> translucentPixels(int32_t w, int32_t h)
{
    std::vector<uint32_t> p(size_t(w) * size_t(h));
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = backgroundAt(int32_t(i) * 7 + 3, int32_t(i) / 5);
    return p;
}

std::vector<uint32_t> opaquePixels(int32_t w, int32_t h)
{
    std::vector<uint32_t> p = translucentPixels(w, h);
    // Only alpha is raised; the colours stay those of translucentPixels.
    for (uint32_t& v : p)
        v |= 0xFF000000u;
    return p;
}

XPtr<Resources::Bitmap> bitmapOf(const std::vector<uint32_t>& pixels, int32_t w, int32_t h)
{
    XPtr<Resources::Bitmap> b = EwNewObject<Resources::Bitmap>("Case", w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            b->SetPixel(x, y, pixels[size_t(y) * size_t(w) + size_t(x)]);
    return b;
}

std::vector<uint8_t> coverage(int32_t w, int32_t h)
{
    // Blank, solid and partial coverage, as in a glyph, with blank runs.
    std::vector<uint8_t> m(size_t(w) * size_t(h));
    for (size_t i = 0; i < m.size(); ++i) {
        const uint32_t r = backgroundAt(int32_t(i), 11) & 0xFF;
        // The last seven of every sixteen entries are blank. Elsewhere r below 90 is blank, 90 to
        // 149 is solid, and the rest is its own coverage, so 200 stays 200.
        m[i] = i % 16 >= 9 || r < 90 ? 0 : r < 150 ? 255 : uint8_t(r);
    }
    return m;
}

const XRect kAll{0, 0, kW, kH};

std::vector<RenderCase> renderCases()
{
    const XColor white{255, 255, 255, 255};
    return {
        {"opaque fills of every width",
         [](Graphics::Canvas& c, Model& m) {
             for (int32_t w = 1; w <= 9; ++w) {
                 // Starting at the square of w keeps the rectangles apart, as the next square is
                 // 2w + 1 further on, and puts each width at a different alignment.
                 const XRect r{w * w, w, w * w + w, w + 3};
                 c.FillRect(kAll, r, XColor::Rgb(0x123456u * uint32_t(w)));
                 m.fill(kAll, r, XColor::Rgb(0x123456u * uint32_t(w)), 255);
             }
         }},
        {"translucent fills of every width, clipped",
         [](Graphics::Canvas& c, Model& m) {
             const XRect clip{2, 1, kW - 3, kH - 1};
             for (int32_t w = 1; w <= 9; ++w) {
                 // The low byte is alpha, so it climbs from 25 to 225 as the width grows.
                 const XColor col = XColor::Rgba(0x30A0F000u | uint32_t(w * 25));
                 // The first rectangle starts at x = -1 and ends at 3, so the clip leaves only
                 // column 2 of it.
                 const XRect r{w * w - 2, w * 3 - 3, w * w + w + 1, w * 3 + 2};
                 c.FillRect(clip, r, col);
                 m.fill(clip, r, col, 255);
             }
             c.FillRect(clip, {100, 0, kW + 10, kH}, XColor::Rgba(0xFFFFFF40));
             m.fill(clip, {100, 0, kW + 10, kH}, XColor::Rgba(0xFFFFFF40), 255);
         }},
        {"a fill at reduced opacity",
         [](Graphics::Canvas& c, Model& m) {
             c.FillRect(kAll, {3, 3, 280, 30}, XColor::Rgb(0xC10800), 100);
             m.fill(kAll, {3, 3, 280, 30}, XColor::Rgb(0xC10800), 100);
         }},
        {"a translucent colour at every opacity",
         [](Graphics::Canvas& c, Model& m) {
             // Every product of alpha and opacity, modulo 255, is seen once.
             for (int32_t opacity = 0; opacity <= 255; ++opacity) {
                 c.FillRect(kAll, {opacity, 0, opacity + 1, kH}, XColor::Rgba(0xE0407080), opacity);
                 m.fill(kAll, {opacity, 0, opacity + 1, kH}, XColor::Rgba(0xE0407080), opacity);
             }
         }},
        {"an opaque gradient from left to right, clipped on the left",
         [](Graphics::Canvas& c, Model& m) {
             const XColor k[4] = {XColor::Rgb(0x1F4E79), XColor::Rgb(0x43A8FF), XColor::Rgb(0x43A8FF),
                                  XColor::Rgb(0x1F4E79)};
             // The rectangle starts 22 pixels left of the clip, so the first drawn column must
             // already show step 22 of the gradient.
             c.FillGradient({17, 0, kW, kH}, {-5, 2, kW, 30}, k);
             m.gradient({17, 0, kW, kH}, {-5, 2, kW, 30}, k, 255);
         }},
        {"an opaque gradient in four corners",
         [](Graphics::Canvas& c, Model& m) {
             const XColor k[4] = {XColor::Rgb(0xFF0000), XColor::Rgb(0x00FF00), XColor::Rgb(0x0000FF),
                                  XColor::Rgb(0x808080)};
             c.FillGradient(kAll, {2, -3, kW - 4, kH + 2}, k);
             m.gradient(kAll, {2, -3, kW - 4, kH + 2}, k, 255);
         }},
        {"a gradient in four translucent corners at an opacity",
         [](Graphics::Canvas& c, Model& m) {
             const XColor k[4] = {XColor::Rgba(0xFF000010), XColor::Rgba(0x00FF00FF), XColor::Rgba(0x0000FF80),
                                  XColor::Rgba(0xFFFFFFFF)};
             c.FillGradient(kAll, {1, 1, kW - 1, kH - 1}, k, 200);
             m.gradient(kAll, {1, 1, kW - 1, kH - 1}, k, 200);
         }},
        {"a bitmap with its own alpha, clipped",
         [](Graphics::Canvas& c, Model& m) {
             const auto p = translucentPixels(13, 11);
             auto b = bitmapOf(p, 13, 11);
             // The target is exactly one bitmap in size, so nothing repeats; the clip makes the
             // bitmap's pixel (2, 2) the first one drawn.
             c.DrawBitmap({5, 4, kW, kH}, {3, 2, 16, 13}, *b, 0, {0, 0}, {255, 255, 255, 255});
             m.bitmap({5, 4, kW, kH}, {3, 2, 16, 13}, p, 13, 11, {0, 0}, {255, 255, 255, 255}, 255);
         }},
        {"an opaque bitmap tiled from a scroll offset",
         [white](Graphics::Canvas& c, Model& m) {
             const auto p = opaquePixels(7, 5);
             auto b = bitmapOf(p, 7, 5);
             // The first visible pixel, (4, 3), reads column 4 + 2 - 3 = 3 and row 3 + 1 + 2 = 6,
             // which wraps to 1.
             c.DrawBitmap({4, 3, kW - 2, kH}, {-2, -1, kW, kH}, *b, 0, {-3, 2}, white);
             m.bitmap({4, 3, kW - 2, kH}, {-2, -1, kW, kH}, p, 7, 5, {-3, 2}, white, 255);
         }},
        {"a translucent bitmap tiled",
         [white](Graphics::Canvas& c, Model& m) {
             const auto p = translucentPixels(9, 4);
             auto b = bitmapOf(p, 9, 4);
             c.DrawBitmap(kAll, {0, 0, kW, kH}, *b, 0, {4, -1}, white);
             m.bitmap(kAll, {0, 0, kW, kH}, p, 9, 4, {4, -1}, white, 255);
         }},
        {"a bitmap tinted and at an opacity, wider than a buffer",
         [](Graphics::Canvas& c, Model& m) {
             const auto p = translucentPixels(280, 3);
             auto b = bitmapOf(p, 280, 3);
             const XColor tint = XColor::Rgba(0x80C0FFC0);
             // The target is 300 pixels wide and the bitmap 280, so each row crosses a 256-pixel
             // buffer and then starts a second tile for its last 20 pixels.
             c.DrawBitmap(kAll, {1, 0, kW, kH}, *b, 0, {0, 0}, tint, 230);
             m.bitmap(kAll, {1, 0, kW, kH}, p, 280, 3, {0, 0}, tint, 230);
         }},
        {"glyph masks of every width in an opaque and a translucent colour",
         [](Graphics::Canvas& c, Model& m) {
             const XRect clip{0, 2, kW - 1, kH - 2};
             for (int32_t w = 1; w <= 13; ++w) {
                 const auto mask = coverage(w, 9);
                 const XColor col = w % 2 ? XColor::Rgb(0x202020) : XColor::Rgba(0xFFFE7E90);
                 // Masks stand 20 pixels apart, so even the widest, 13, does not overlap the next.
                 // Every third one starts at y = -3 and loses its top five rows to the clip.
                 const XPoint at{w * 20 - 15, w % 3 * 12 - 3};
                 c.DrawMask(clip, at, mask.data(), w, 9, w, col);
                 m.mask(clip, at, mask.data(), w, 9, w, col);
             }
         }},
        {"a mask of every coverage in a translucent colour",
         [](Graphics::Canvas& c, Model& m) {
             std::vector<uint8_t> mask(256 * 2 + 4);  // rows of 256, read from up to 3 bytes in
             for (size_t i = 0; i < mask.size(); ++i)
                 mask[i] = uint8_t(i);
             for (int32_t shift = 0; shift < 4; ++shift) {  // every coverage at every place in a group of four
                 const XPoint at{shift, 5 + 3 * shift};
                 // Only 255 of the 256 bytes in a row are drawn. The last byte read is 3 + 256 +
                 // 254 = 513, inside the 516 allocated.
                 c.DrawMask(kAll, at, mask.data() + shift, 255, 2, 256, XColor::Rgba(0x3050708F));
                 m.mask(kAll, at, mask.data() + shift, 255, 2, 256, XColor::Rgba(0x3050708F));
             }
         }},
        {"glyphs of a font, one cut by the clip",
         [](Graphics::Canvas& c, Model& m) {
             Resources::Font font("Sans", font_path("DejaVuSans.ttf"), 17);
             const XRect clip{0, 0, 61, kH};
             int32_t pen = 3;
             for (char16_t ch : std::u16string(u"Wg|,m\u00E9")) {
                 const Resources::Glyph& g = font.GetGlyph(ch);
                 // The baseline is at y = 20: OriginY counts upwards from it to the top of the
                 // mask, OriginX to the right from the pen.
                 const XPoint at{pen + g.OriginX, 20 - g.OriginY};
                 c.DrawGlyph(clip, at, g, XColor::Rgb(0x202020));
                 m.mask(clip, at, g.Mask.data(), g.Width, g.Height, g.Pitch, XColor::Rgb(0x202020));
                 pen += g.Advance;
             }
             EXPECT_GT(pen, 61) << "the last glyphs are cut";
         }},
        {"diagonal lines, thick and translucent",
         [](Graphics::Canvas& c, Model& m) {
             c.Line(kAll, {2, 30}, {200, 3}, 3, XColor::Rgb(0x43A8FF));
             m.line(kAll, {2, 30}, {200, 3}, 3, XColor::Rgb(0x43A8FF));
             // Steps that land half way between two pixels (2.5 at the 9th).
             c.Line(kAll, {240, 1}, {250, 37}, 2, XColor::Rgba(0xFFFF0080));
             m.line(kAll, {240, 1}, {250, 37}, 2, XColor::Rgba(0xFFFF0080));
             c.Line(kAll, {290, 1}, {280, 37}, 1, XColor::Rgb(0xFF00FF));
             m.line(kAll, {290, 1}, {280, 37}, 1, XColor::Rgb(0xFF00FF));
         }},
    };
}

TEST(KitRendering, EveryPrimitiveDrawsWhatThePixelModelDraws)
{
    // With the wide (AVX2) blending loops where the processor has them, and
    // with the portable ones.
    for (const bool wide : {true, false})
        for (const RenderCase& rc : renderCases()) {
            // The call switches the loops, and its result names the set in use for the failure
            // trace.
            SCOPED_TRACE(Graphics::Rows::UseWideKernels(wide) ? "wide kernels" : "portable kernels");
            Graphics::Canvas canvas = Graphics::Canvas::Allocate(kW, kH);
            Model model;
            // Canvas and model must start from the same pixels, since translucent drawing depends
            // on what lies below.
            for (int32_t y = 0; y < kH; ++y)
                for (int32_t x = 0; x < kW; ++x)
                    canvas.Row(y)[x] = model.at(x, y) = backgroundAt(x, y);
            rc.draw(canvas, model);
            int32_t wrong = 0;
            std::string first;
            for (int32_t y = 0; y < kH; ++y)
                for (int32_t x = 0; x < kW; ++x) {
                    if (canvas.Row(y)[x] == model.at(x, y))
                        continue;
                    // All differences are counted but only the first is described, so one bad
                    // primitive gives one short message.
                    if (wrong++ == 0) {
                        char buf[96];
                        std::snprintf(buf, sizeof buf, "(%d,%d) drawn %08X, model %08X, before %08X", x, y,
                                      canvas.Row(y)[x], model.at(x, y), backgroundAt(x, y));
                        first = buf;
                    }
                }
            EXPECT_EQ(wrong, 0) << rc.name << ": first at " << first;
            // Guards against a comparison of two blank pictures, which would match without proving
            // anything.
            EXPECT_NE(model.px, std::vector<uint32_t>(model.px.size())) << rc.name;
        }
    // The choice of loops outlives the canvases, so the wide ones are set again for the tests that
    // follow.
    Graphics::Rows::UseWideKernels(true);
}

// A view that only counts how often it is drawn.
class CountingView : public Core::View {
public:
    int32_t draws = 0;
    // Nothing is painted, so the pixels under a cover stay black and translucent covers have a
    // known result.
    void Draw(Graphics::Canvas&, XRect, XPoint, int32_t) override { ++draws; }
};

TEST(KitRendering, OnlyViewsUnderAnOpaqueCoverOfTheWholeAreaAreLeftOut)
{
    struct Cover {
        const char* name;
        std::function<void(Core::Group& screen, Views::Rectangle& rect, Views::Wallpaper& wall)> set;
        bool hides;
        uint32_t shown;  // the pixel at (10, 10)
    };
    XPtr<Resources::Bitmap> opaqueTile = EwNewObject<Resources::Bitmap>("Tile", 4, 4);
    opaqueTile->Fill(0xFF336699u);
    XPtr<Resources::Bitmap> holedTile = EwNewObject<Resources::Bitmap>("Holed", 4, 4);
    holedTile->Fill(0xFF336699u);
    // The hole is at (3, 3), while the checked pixel (10, 10) falls on (2, 2) of a tile laid from
    // the corner. The colour is therefore the same as for the opaque tile, and only the draw count
    // tells them apart.
    holedTile->SetPixel(3, 3, 0x00000000u);
    // At alpha or opacity 254 over black, 0x99 becomes 152, which is why those cases expect
    // 0xFF336698.
    const std::vector<Cover> covers = {
        {"an opaque rectangle", [](auto&, auto& r, auto&) { r.OnSetColor(XColor::Rgb(0x336699)); }, true, 0xFF336699u},
        {"an opaque gradient",
         [](auto&, auto& r, auto&) {
             r.OnSetColor(XColor::Rgb(0x336699));
             // The far corner adds only about 204 * 10/479 * 10/799 = 0.05 to red at (10, 10),
             // which rounds away.
             r.OnSetColorBR(XColor::Rgb(0xFFFFFF));
         },
         true, 0xFF336699u},
        {"a rectangle of alpha 254", [](auto&, auto& r, auto&) { r.OnSetColor(XColor::Rgba(0x336699FE)); }, false,
         0xFF336698u},
        {"an opaque rectangle at opacity 254",
         [](auto&, auto& r, auto&) {
             r.OnSetColor(XColor::Rgb(0x336699));
             r.OnSetOpacity(254);
         },
         false, 0xFF336698u},
        {"an opaque rectangle short of the area by a pixel",
         [](auto&, auto& r, auto&) {
             r.OnSetColor(XColor::Rgb(0x336699));
             // The last row stays uncovered, so the view below is still needed even though the
             // checked pixel looks the same.
             r.OnSetBounds({0, 0, 800, 479});
         },
         false, 0xFF336699u},
        {"an opaque rectangle, hidden",
         [](auto&, auto& r, auto&) {
             r.OnSetColor(XColor::Rgb(0x336699));
             r.OnSetVisible(false);
         },
         false, 0xFF000000u},
        {"an opaque wallpaper",
         [&](auto&, auto& r, auto& w) {
             // The rectangle lies above the wallpaper and must be hidden for the wallpaper to be
             // the cover.
             r.OnSetVisible(false);
             w.OnSetBitmap(opaqueTile.get());
         },
         true, 0xFF336699u},
        {"a wallpaper with a transparent pixel",
         [&](auto&, auto& r, auto& w) {
             r.OnSetVisible(false);
             w.OnSetBitmap(holedTile.get());
         },
         false, 0xFF336699u},
        {"a translucent tint on an opaque wallpaper",
         [&](auto&, auto& r, auto& w) {
             r.OnSetVisible(false);
             w.OnSetBitmap(opaqueTile.get());
             // Half alpha over black: 0x33 gives (51 * 128 + 127) / 255 = 26, or 0x1A; the other
             // channels follow the same way.
             w.OnSetColor(XColor::Rgba(0xFFFFFF80));
         },
         false, 0xFF1A334Du},
        {"an opaque rectangle in a screen that does not fill the area",
         [](auto& s, auto& r, auto&) {
             r.OnSetColor(XColor::Rgb(0x336699));
             // The rectangle still has its 480 rows, but the group holding it ends at 470, so it
             // cannot cover the last ten.
             s.OnSetBounds({0, 0, 800, 470});
         },
         false, 0xFF336699u},
    };
    for (const Cover& cover : covers) {
        GuiTest::Harness h;
        CountingView below;
        below.OnSetBounds({0, 0, 800, 480});
        Core::Group screen;
        screen.OnSetBounds({0, 0, 800, 480});
        Views::Rectangle rect;
        rect.OnSetBounds({0, 0, 800, 480});
        Views::Wallpaper wall;
        wall.OnSetBounds({0, 0, 800, 480});
        screen.Add(&wall);
        screen.Add(&rect);
        // The counting view goes in first and so lies under the whole screen group.
        h.Root().Add(&below);
        h.Root().Add(&screen);
        cover.set(screen, rect, wall);
        // Makes the whole root the area to redraw; the single pass after it must then draw the
        // lower view exactly once or not at all.
        h.Root().InvalidateAll();
        h.Pass();
        EXPECT_EQ(below.draws, cover.hides ? 0 : 1) << cover.name;
        EXPECT_EQ(h.Screen().Row(10)[10], cover.shown) << cover.name;
        // The views are destroyed before the harness, so they are taken out of its root first.
        h.Root().Remove(&screen);
        h.Root().Remove(&below);
    }
}

TEST(KitRendering, AFullRedrawOfTheDemoSceneAllocatesNothing)
{
    GuiTest::Harness h;
    Demo::BuildScene(h.Root());
    h.RunPasses(2);  // fonts, glyphs and layouts made
    const long before = g_allocations;
    for (int i = 0; i < 3; ++i) {
        h.Root().InvalidateAll();
        // Update is called directly instead of a harness pass, so the count covers invalidating
        // and drawing and nothing else a pass does.
        h.Root().Update(h.Screen());
    }
    // The difference is computed before the check runs, so allocations made in reporting a failure
    // are not counted.
    EXPECT_EQ(g_allocations - before, 0);
}

}  // namespace
