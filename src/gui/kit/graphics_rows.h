// The renderer's blending loops, compiled twice: for the processor the
// program is built for, and on x86-64 once more for AVX2 (twice as many
// pixels a step). The second set is chosen once, when the processor has
// AVX2, as the C library chooses its memcpy. Both use the same integer
// arithmetic and give the same pixels (blended as graphics_canvas.h says);
// tests draw with both.
#pragma once

#include <cstdint>

namespace Graphics::Rows {

struct Kernels {
    // An opaque colour over a rectangle of w x h pixels starting at
    // `pixels`, rows `stride` pixels apart.
    void (*fill)(uint32_t* pixels, int32_t stride, int32_t w, int32_t h, uint32_t value);
    // One colour (its alpha ignored) of coverage `alpha` (1-254) over a
    // rectangle, as fill.
    void (*blendSolid)(uint32_t* pixels, int32_t stride, int32_t w, int32_t h, uint32_t src, uint32_t alpha);
    // One colour through an 8-bit coverage mask (rows `pitch` bytes apart),
    // the coverage scaled by `alpha` (1-255).
    void (*blendMask)(uint32_t* pixels, int32_t stride, const uint8_t* mask, int32_t pitch, int32_t w, int32_t h,
                      uint32_t src, uint32_t alpha);
    // n pixels, each blended with its own alpha, over a row.
    void (*blendPixels)(uint32_t* row, const uint32_t* src, int32_t n);
};

// The kernels in use.
const Kernels& Active();

// For tests: false makes Active() the portable kernels even where the AVX2
// ones would run. Returns whether the AVX2 kernels are in use afterwards.
bool UseWideKernels(bool wide);

}  // namespace Graphics::Rows
