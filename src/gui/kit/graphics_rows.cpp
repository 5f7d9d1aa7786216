// The portable blending loops and the choice between them and the AVX2 ones.
#include "gui/kit/graphics_rows.h"

namespace Graphics::Rows {

namespace Portable {
#include "gui/kit/graphics_rows_kernels.h"
}  // namespace Portable

#if defined(QV_ROWS_AVX2)
namespace Avx2 {
extern const Kernels kKernels;
}  // namespace Avx2
#endif

namespace {

bool wideAvailable()
{
#if defined(QV_ROWS_AVX2)
    static const bool available = [] {
        __builtin_cpu_init();  // this may run before the compiler's own start-up code
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return available;
#else
    return false;
#endif
}

const Kernels* chosen()
{
#if defined(QV_ROWS_AVX2)
    if (wideAvailable())
        return &Avx2::kKernels;
#endif
    return &Portable::kKernels;
}

const Kernels*& active()
{
    static const Kernels* kernels = chosen();
    return kernels;
}

}  // namespace

const Kernels& Active() { return *active(); }

bool UseWideKernels(bool wide)
{
    active() = wide ? chosen() : &Portable::kKernels;
    return wide && wideAvailable();
}

}  // namespace Graphics::Rows
