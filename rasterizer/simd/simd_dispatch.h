#pragma once

#include "rasterizer/simd/simd_level.h"

// A family of kernels is listed once, in a macro that applies its argument X to each kernel as
// X(name, (parameters), (arguments)), all returning void. From that one list come the declarations of every
// level's forms, the entry points, and the forms of a level the target architecture lacks. Used inside
// namespace Plix::simd, where the levels' namespaces avx2, sse2 and scalar are.

#define QUILLORY_KERNEL_DECLARATION(name, parameters, arguments) void name parameters;

// The forms of each level, for tests and benchmarks; a level the CPU lacks must not be called.
#define QUILLORY_DECLARE_LEVEL_FORMS(list)   \
    namespace scalar {                       \
    list(QUILLORY_KERNEL_DECLARATION)        \
    }                                        \
    namespace sse2 {                         \
    list(QUILLORY_KERNEL_DECLARATION)        \
    }                                        \
    namespace avx2 {                         \
    list(QUILLORY_KERNEL_DECLARATION)        \
    }

// An entry point: calls the form of the level in force, with the scalar form as the fallback. The level is read
// at each call (one relaxed load), so that a test may change it between draws.
#define QUILLORY_KERNEL_ENTRY(name, parameters, arguments) \
    void name parameters {                                  \
        switch (ActiveLevel()) {                            \
            case Level::Avx2: avx2::name arguments; return; \
            case Level::Sse2: sse2::name arguments; return; \
            case Level::Scalar: break;                      \
        }                                                   \
        scalar::name arguments;                             \
    }

// A level the target architecture lacks: its names exist and run the scalar forms, though the level is never
// chosen. Used inside the level's namespace.
#define QUILLORY_KERNEL_SCALAR_FORM(name, parameters, arguments) \
    void name parameters { scalar::name arguments; }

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
