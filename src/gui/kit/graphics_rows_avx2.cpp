// The blending loops compiled for AVX2 (this file alone is built with
// -mavx2); graphics_rows.cpp runs them only on a processor that has it.
#include "gui/kit/graphics_rows.h"

namespace Graphics::Rows::Avx2 {
#include "gui/kit/graphics_rows_kernels.h"
}  // namespace Graphics::Rows::Avx2
