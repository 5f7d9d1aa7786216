// The body of the renderer's blending loops (see graphics_rows.h), included
// inside a namespace by each file that compiles it: graphics_rows.cpp for the
// processor the program is built for, graphics_rows_avx2.cpp for AVX2. It
// includes nothing and uses no inline function of any header, so that no
// code compiled for AVX2 can be shared with, and so run by, the rest of the
// program. Vectors are passed by reference: a 32-byte vector passed by value
// would change the calling convention between the two builds.
//
// The loops use the compiler's generic vectors, which every target builds
// (SSE2 or AVX2 on a PC, NEON on ARM, plain integers elsewhere): eight pixels
// a step, then four, then one at a time.

using V4u8 = uint8_t __attribute__((vector_size(4)));
using V8u8 = uint8_t __attribute__((vector_size(8)));
using V8u16 = uint16_t __attribute__((vector_size(16)));
using V16u16 = uint16_t __attribute__((vector_size(32)));
using V4u32 = uint32_t __attribute__((vector_size(16)));
using V8u32 = uint32_t __attribute__((vector_size(32)));

// x / 255 rounded to the nearest integer, for x up to 255 * 255.
inline uint32_t div255(uint32_t x)
{
    x += 128;
    return (x + (x >> 8)) >> 8;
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

// Pixels s (their alpha bytes 255) of coverages a (0-255, one a lane) over
// the pixels d, in place: blendPixel on each. Seen as 16-bit lanes, a pixel
// is two lanes; masking and shifting puts its even and its odd bytes each
// alone in a lane, with room above for the products, as blendPixel does in
// 32 bits. Nothing is unpacked, and the byte order does not matter.
template <class Pixels, class Lanes>
inline void blendVector(Pixels& d, const Pixels& s, const Pixels& a)
{
    const Lanes cov = Lanes(a | (a << 16)), inv = 255 - cov;
    const Lanes dw = Lanes(d), sw = Lanes(s);
    const Lanes even = (sw & 0xFF) * cov + (dw & 0xFF) * inv + 128;
    const Lanes odd = (sw >> 8) * cov + (dw >> 8) * inv + 128;
    d = Pixels(((even + (even >> 8)) >> 8) | ((odd + (odd >> 8)) & 0xFF00));
}

template <class Vector>
inline void load(Vector& v, const void* p)
{
    __builtin_memcpy(&v, p, sizeof v);
}

template <class Vector>
inline void store(void* p, const Vector& v)
{
    __builtin_memcpy(p, &v, sizeof v);
}

// Blends the pixels of a row from `i` on, `Pixels` at a step, while whole
// steps fit; returns where it stopped. `source(i, s, a)` gives the colours
// and coverages of the step at i and false when the step is all blank.
template <class Pixels, class Lanes, class Source>
inline int32_t blendSteps(uint32_t* row, int32_t i, int32_t n, Source source)
{
    constexpr int32_t kStep = int32_t(sizeof(Pixels) / 4);
    for (; i + kStep <= n; i += kStep) {
        Pixels s, a;
        if (!source(i, s, a))
            continue;
        Pixels d;
        load(d, row + i);
        blendVector<Pixels, Lanes>(d, s, a);
        store(row + i, d);
    }
    return i;
}

void fill(uint32_t* pixels, int32_t stride, int32_t w, int32_t h, uint32_t value)
{
    for (int32_t y = 0; y < h; ++y, pixels += stride)
        for (int32_t i = 0; i < w; ++i)
            pixels[i] = value;
}

void blendSolid(uint32_t* pixels, int32_t stride, int32_t w, int32_t h, uint32_t src, uint32_t alpha)
{
    const uint32_t opaque = src | 0xFF000000u;
    auto source = [opaque, alpha]<class Pixels>(int32_t, Pixels& s, Pixels& a) {
        s = Pixels{} + opaque;
        a = Pixels{} + alpha;
        return true;
    };
    for (int32_t y = 0; y < h; ++y, pixels += stride) {
        int32_t i = blendSteps<V8u32, V16u16>(pixels, 0, w, source);
        i = blendSteps<V4u32, V8u16>(pixels, i, w, source);
        for (; i < w; ++i)
            pixels[i] = blendPixel(pixels[i], src, alpha);
    }
}

// The coverage bytes of a step of pixels, as a vector and as one integer.
template <class Pixels>
struct CoverageOf;
template <>
struct CoverageOf<V8u32> {
    using Bytes = V8u8;
    using Word = uint64_t;
};
template <>
struct CoverageOf<V4u32> {
    using Bytes = V4u8;
    using Word = uint32_t;
};

// Steps of blank coverage, common around and inside glyphs, are passed over.
void blendMask(uint32_t* pixels, int32_t stride, const uint8_t* mask, int32_t pitch, int32_t w, int32_t h, uint32_t src,
               uint32_t alpha)
{
    const uint32_t opaque = src | 0xFF000000u;
    for (int32_t y = 0; y < h; ++y, pixels += stride, mask += pitch) {
        const uint8_t* m = mask;
        auto source = [m, opaque, alpha]<class Pixels>(int32_t i, Pixels& s, Pixels& a) {
            // The step's coverage bytes, looked at as one integer first.
            using Bytes = typename CoverageOf<Pixels>::Bytes;
            typename CoverageOf<Pixels>::Word word;
            __builtin_memcpy(&word, m + i, sizeof word);
            if (word == 0)
                return false;
            Bytes bytes;
            __builtin_memcpy(&bytes, &word, sizeof bytes);
            a = __builtin_convertvector(bytes, Pixels);
            if (alpha < 255) {
                a = a * alpha + 128;
                a = (a + (a >> 8)) >> 8;
            }
            s = Pixels{} + opaque;
            return true;
        };
        int32_t i = blendSteps<V8u32, V16u16>(pixels, 0, w, source);
        i = blendSteps<V4u32, V8u16>(pixels, i, w, source);
        for (; i < w; ++i)
            pixels[i] = blendPixel(pixels[i], src, alpha >= 255 ? m[i] : div255(m[i] * alpha));
    }
}

void blendPixels(uint32_t* row, const uint32_t* src, int32_t n)
{
    auto source = [src]<class Pixels>(int32_t i, Pixels& s, Pixels& a) {
        load(s, src + i);
        a = s >> 24;
        s |= 0xFF000000u;
        return true;
    };
    int32_t i = blendSteps<V8u32, V16u16>(row, 0, n, source);
    i = blendSteps<V4u32, V8u16>(row, i, n, source);
    for (; i < n; ++i)
        row[i] = blendPixel(row[i], src[i], src[i] >> 24);
}

extern const Kernels kKernels;
const Kernels kKernels = {&fill, &blendSolid, &blendMask, &blendPixels};
