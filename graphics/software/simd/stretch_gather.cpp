#include "graphics/software/simd/stretch_gather.h"

#include "rasterizer/simd/simd_dispatch.h"

namespace Plix::simd {

namespace scalar {

void GatherColumns(uint32_t* out, const uint32_t* source, uint32_t, const size_t* rows, size_t rowCount,
                   const uint32_t* columns, size_t count) {
    for (size_t k = 0; k < rowCount; ++k, out += count) {
        const uint32_t* const row = source + rows[k];
        for (size_t n = 0; n < count; ++n) {
            out[n] = row[columns[n]];
        }
    }
}

}  // namespace scalar

namespace sse2 {

void GatherColumns(uint32_t* out, const uint32_t* source, uint32_t rowLength, const size_t* rows, size_t rowCount,
                   const uint32_t* columns, size_t count) {
    scalar::GatherColumns(out, source, rowLength, rows, rowCount, columns, count);
}

}  // namespace sse2

void GatherColumns(uint32_t* out, const uint32_t* source, uint32_t rowLength, const size_t* rows, size_t rowCount,
                   const uint32_t* columns, size_t count) {
    QUILLORY_DISPATCH(GatherColumns, out, source, rowLength, rows, rowCount, columns, count);
}

#undef QUILLORY_DISPATCH

}  // namespace Plix::simd
