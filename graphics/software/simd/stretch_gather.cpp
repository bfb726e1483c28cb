#include "graphics/software/simd/stretch_gather.h"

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

// SSE2 has no variable shuffle: its form is the scalar loop.
namespace sse2 {
QUILLORY_STRETCH_GATHER(QUILLORY_KERNEL_SCALAR_FORM)
}  // namespace sse2

QUILLORY_STRETCH_GATHER(QUILLORY_KERNEL_ENTRY)

}  // namespace Plix::simd
