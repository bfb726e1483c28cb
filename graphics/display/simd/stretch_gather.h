#pragma once

#include <cstddef>
#include <cstdint>

// The column gather of the display surfaces' nearest stretch: out[n] = row[columns[n]] for n < count, where
// every column is below rowLength and the columns run monotonically, rising or falling (a stretch's columns in
// the order of the destination's addresses). The scalar form is the reference; SSE2 has no variable shuffle,
// so its form is the same loop; the AVX2 form takes each group of eight from one or two loads of the row
// through a lane permutation, and reads nothing outside the row.
namespace Plix::simd {

void GatherColumns(uint32_t* out, const uint32_t* row, uint32_t rowLength, const uint32_t* columns, size_t count);

// The forms of each level, for tests and benchmarks; a level the CPU lacks must not be called.
namespace scalar {
void GatherColumns(uint32_t* out, const uint32_t* row, uint32_t rowLength, const uint32_t* columns, size_t count);
}  // namespace scalar
namespace sse2 {
void GatherColumns(uint32_t* out, const uint32_t* row, uint32_t rowLength, const uint32_t* columns, size_t count);
}  // namespace sse2
namespace avx2 {
void GatherColumns(uint32_t* out, const uint32_t* row, uint32_t rowLength, const uint32_t* columns, size_t count);
}  // namespace avx2

}  // namespace Plix::simd
