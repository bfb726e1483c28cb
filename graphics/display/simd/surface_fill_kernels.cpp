/*
 * Scalar forms of the additive fill kernels, the layout check Fits, and the entry points expanded
 * from the kernel list. Each form steps through the block one row at a time, moving by pitch in
 * bytes, and saturates each channel separately. Fits decides whether a 16-bit layout may be passed
 * to SurfaceAddFill16 at all.
 */
#include "graphics/display/simd/surface_fill_kernels.h"

namespace Plix::simd {

bool Fits(const AddFill16& f) {
    for (int ch = 0; ch < 3; ++ch) {
        // For example, bits 5 at shift 11 gives limit 31, so the mask must be exactly 0xF800, and
        // any k above 31 is refused.
        const uint32_t limit = (1u << f.bits[ch]) - 1;
        if (f.bits[ch] < 1 || f.bits[ch] > 8 || f.shift[ch] + f.bits[ch] > 16 || f.mask[ch] != limit << f.shift[ch] ||
            f.k[ch] > limit) {
            return false;
        }
    }
    return true;
}

namespace scalar {

namespace {

template <typename Pixel>
Pixel* RowAt(Pixel* d, size_t y, size_t pitch) {
    // The step is made in bytes because pitch counts bytes and may be larger than the width of n
    // pixels.
    return reinterpret_cast<Pixel*>(reinterpret_cast<unsigned char*>(d) + y * pitch);
}

void AddRow32(uint32_t* d, size_t n, uint32_t add, uint32_t keep) {
    for (size_t i = 0; i < n; ++i) {
        uint32_t out = 0;
        for (uint32_t shift = 0; shift < 32; shift += 8) {
            // All four bytes are summed and clamped, alpha included, and keep clears the bytes
            // outside the channels afterwards; for example, 0xF0 + 0x20 = 0x110 is clamped to
            // 0xFF.
            const uint32_t sum = (d[i] >> shift & 0xFF) + (add >> shift & 0xFF);
            out |= (sum > 255 ? 255 : sum) << shift;
        }
        d[i] = out & keep;
    }
}

void AddRow16(uint16_t* d, size_t n, const AddFill16& f) {
    for (size_t i = 0; i < n; ++i) {
        uint32_t out = 0;
        for (int ch = 0; ch < 3; ++ch) {
            const uint32_t limit = (1u << f.bits[ch]) - 1;
            // For example, a 5-bit channel holding 28 plus k 6 sums to 34 and is held to 31.
            const uint32_t sum = ((d[i] & f.mask[ch]) >> f.shift[ch]) + f.k[ch];
            out |= (sum > limit ? limit : sum) << f.shift[ch];
        }
        d[i] = static_cast<uint16_t>(out);
    }
}

}  // namespace

void SurfaceAddFill32(uint32_t* d, size_t n, size_t rows, size_t pitch, uint32_t add, uint32_t keep) {
    for (size_t y = 0; y < rows; ++y) {
        AddRow32(RowAt(d, y, pitch), n, add, keep);
    }
}

void SurfaceAddFill16(uint16_t* d, size_t n, size_t rows, size_t pitch, const AddFill16& f) {
    for (size_t y = 0; y < rows; ++y) {
        AddRow16(RowAt(d, y, pitch), n, f);
    }
}

}  // namespace scalar

QUILLORY_SURFACE_FILL_KERNELS(QUILLORY_KERNEL_ENTRY)

}  // namespace Plix::simd
