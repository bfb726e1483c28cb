#pragma once

#include "rasterizer/simd/simd_level.h"

// The body of a kernel's entry point: calls the kernel of the level in force, with the scalar form as the
// fallback. The level is read at each call (one relaxed load), so that a test may change it between draws.
// Used inside namespace Plix::simd, where the levels' namespaces avx2, sse2 and scalar are declared.
#define QUILLORY_DISPATCH(name, ...)                       \
    switch (ActiveLevel()) {                               \
        case Level::Avx2: avx2::name(__VA_ARGS__); return; \
        case Level::Sse2: sse2::name(__VA_ARGS__); return; \
        case Level::Scalar: break;                         \
    }                                                      \
    scalar::name(__VA_ARGS__)

namespace Plix::simd {

// The form of a kernel for a level, chosen once where a draw calls it for many rows.
template <typename Fn>
Fn* AtLevel(Level level, Fn* scalarForm, Fn* sse2Form, Fn* avx2Form) {
    switch (level) {
        case Level::Avx2: return avx2Form;
        case Level::Sse2: return sse2Form;
        case Level::Scalar: break;
    }
    return scalarForm;
}

}  // namespace Plix::simd
