/*
 * Scalar and SSE2 forms of the column gather, and the entry point that passes its arguments to
 * QUILLORY_DISPATCH; the macro is undefined once that single use has expanded, so it cannot leak
 * into later code in this unit.
 */
#include "graphics/display/simd/stretch_gather.h"

#include "rasterizer/simd/simd_dispatch.h"

namespace Plix::simd {

namespace scalar {

// rowLength goes unread, because the caller guarantees every column is below it; a count of 0
// writes nothing.
void GatherColumns(uint32_t* out, const uint32_t* row, uint32_t, const uint32_t* columns, size_t count) {
    for (size_t n = 0; n < count; ++n) {
        out[n] = row[columns[n]];
    }
}

}  // namespace scalar

namespace sse2 {

void GatherColumns(uint32_t* out, const uint32_t* row, uint32_t rowLength, const uint32_t* columns, size_t count) {
    scalar::GatherColumns(out, row, rowLength, columns, count);
}

}  // namespace sse2

void GatherColumns(uint32_t* out, const uint32_t* row, uint32_t rowLength, const uint32_t* columns, size_t count) {
    QUILLORY_DISPATCH(GatherColumns, out, row, rowLength, columns, count);
}

#undef QUILLORY_DISPATCH

}  // namespace Plix::simd
