#pragma once

#include <cstddef>
#include <cstdint>

#include "rasterizer/simd/simd_dispatch.h"

// The row kernel of an opaque fill: n words set to c. The scalar form is the reference. The vector form stores
// 16 bytes at a time on 16-byte boundaries, the row's ragged ends with one unaligned store each (which write c
// over words already c); on the machines measured that is about twice the speed of the compiler's unaligned
// loop and no slower than 32-byte stores, so the AVX2 level uses it as it stands.
namespace Plix::simd {

void FillSolid32(uint32_t* d, size_t n, uint32_t c);

// Every kernel of the family, once; each level's forms are declared from the list (simd_dispatch.h).
#define QUILLORY_SOLID_FILL(X) X(FillSolid32, (uint32_t* d, size_t n, uint32_t c), (d, n, c))
QUILLORY_DECLARE_LEVEL_FORMS(QUILLORY_SOLID_FILL)

}  // namespace Plix::simd
