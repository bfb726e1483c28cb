// The stretch kernels on AVX2, eight lanes at a time, built through the target attribute and run only when the
// CPU has it.

#include "graphics/software/simd/stretch_kernels.h"

#if defined(__x86_64__) || defined(__i386__)

#include "rasterizer/simd/vector_ops_avx2.h"

#define QUILLORY_SIMD_NAMESPACE avx2
#include "graphics/software/simd/stretch_kernels_x86.h"

#else

// Without it the level is never chosen; the names still exist and run the scalar forms.
namespace Plix::simd::avx2 {
void StretchTaps(uint32_t* out, const uint32_t* row, const int32_t* first, const int32_t* second,
                 const uint32_t* weights, size_t columns, size_t pairs) {
    scalar::StretchTaps(out, row, first, second, weights, columns, pairs);
}
void StretchAccumulate(uint32_t* acc, const uint32_t* row, size_t entries, uint32_t w) {
    scalar::StretchAccumulate(acc, row, entries, w);
}
void StretchEmit(uint32_t* d, const uint32_t* acc, size_t n) { scalar::StretchEmit(d, acc, n); }
void StretchBlendEmit(uint32_t* d, const uint32_t* upper, const uint32_t* lower, uint32_t w, size_t n) {
    scalar::StretchBlendEmit(d, upper, lower, w, n);
}
}  // namespace Plix::simd::avx2

#endif
