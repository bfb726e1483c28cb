#pragma once

#include <cstddef>
#include <cstdint>

// The row kernel of an opaque fill: n words set to c. The scalar form is the reference. The vector form stores
// 16 bytes at a time on 16-byte boundaries, the row's ragged ends with one unaligned store each (which write c
// over words already c); on the machines measured that is about twice the speed of the compiler's unaligned
// loop and no slower than 32-byte stores, so the AVX2 level uses it as it stands.
namespace Plix::simd {

void FillSolid32(uint32_t* d, size_t n, uint32_t c);

// The forms of each level, for tests and benchmarks; a level the CPU lacks must not be called.
namespace scalar {
void FillSolid32(uint32_t* d, size_t n, uint32_t c);
}  // namespace scalar
namespace sse2 {
void FillSolid32(uint32_t* d, size_t n, uint32_t c);
}  // namespace sse2
namespace avx2 {
void FillSolid32(uint32_t* d, size_t n, uint32_t c);
}  // namespace avx2

}  // namespace Plix::simd
