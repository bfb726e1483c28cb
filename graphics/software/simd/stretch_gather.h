#pragma once

#include <cstddef>
#include <cstdint>

#include "rasterizer/simd/simd_dispatch.h"

// The column gather of the nearest stretches, over several source rows at once: for each k
// below rowCount and n below count, out[k * count + n] = source[rows[k] + columns[n]], where every column is
// below rowLength (each row offset starts a row of that many words) and the columns run monotonically, rising
// or falling (a stretch's columns in the order of the destination's addresses). The scalar form is the
// reference; SSE2 has no variable shuffle, so its form is the same loop; the AVX2 form takes each group of
// eight from one or two loads of the row through a lane permutation worked out once for all the rows, and
// reads nothing outside the rows.
namespace Plix::simd {

void GatherColumns(uint32_t* out, const uint32_t* source, uint32_t rowLength, const size_t* rows, size_t rowCount,
                   const uint32_t* columns, size_t count);

// Every kernel of the family, once; each level's forms are declared from the list (simd_dispatch.h).
#define QUILLORY_STRETCH_GATHER(X)                                                                         \
    X(GatherColumns,                                                                                       \
      (uint32_t* out, const uint32_t* source, uint32_t rowLength, const size_t* rows, size_t rowCount,    \
       const uint32_t* columns, size_t count),                                                             \
      (out, source, rowLength, rows, rowCount, columns, count))
QUILLORY_DECLARE_LEVEL_FORMS(QUILLORY_STRETCH_GATHER)

}  // namespace Plix::simd
