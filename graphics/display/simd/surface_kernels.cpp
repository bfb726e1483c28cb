/*
 * Scalar forms of the surface row kernels, which set the bytes the vector forms must match, and
 * the entry points expanded from the kernel list. Most forms pass each pixel to the matching
 * surface_pixel function in turn. The sprite and pick forms branch on each word's alpha byte
 * instead, so a transparent word leaves its destination unwritten.
 */
#include "graphics/display/simd/surface_kernels.h"

#include "graphics/software/simd/pixel_math.h"

namespace Plix::simd {

namespace scalar {

void SurfaceTintOver32(uint32_t* d, const uint32_t* p, size_t n, const surface_pixel::Tint& t) {
    for (size_t i = 0; i < n; ++i) {
        d[i] = surface_pixel::TintOver(d[i], p[i], t);
    }
}

void SurfaceTintSolid32(uint32_t* d, const uint32_t* p, size_t n, const surface_pixel::Tint& t) {
    for (size_t i = 0; i < n; ++i) {
        d[i] = surface_pixel::TintSolid(p[i], t);
    }
}

void SurfaceTintOverVisible32(uint32_t* d, const uint32_t* p, size_t n, const surface_pixel::Tint& t) {
    for (size_t i = 0; i < n; ++i) {
        d[i] = surface_pixel::TintOverVisible(d[i], p[i], t);
    }
}

void SurfaceGreyOver32(uint32_t* d, const uint32_t* p, size_t n, uint32_t k, uint32_t alpha) {
    for (size_t i = 0; i < n; ++i) {
        d[i] = surface_pixel::GreyOver(d[i], p[i], k, alpha);
    }
}

void SurfaceGreySolid32(uint32_t* d, const uint32_t* p, size_t n, uint32_t k) {
    for (size_t i = 0; i < n; ++i) {
        d[i] = surface_pixel::GreySolid(p[i], k);
    }
}

void SurfaceWhiteOverVisible32(uint32_t* d, const uint32_t* p, size_t n, const uint32_t mask[3]) {
    for (size_t i = 0; i < n; ++i) {
        d[i] = surface_pixel::WhiteOverVisible(d[i], p[i], mask);
    }
}

void SurfaceAddTinted32(uint32_t* d, const uint32_t* p, size_t n, const uint32_t k[3], bool skipZero) {
    for (size_t i = 0; i < n; ++i) {
        d[i] = surface_pixel::AddTinted(d[i], p[i], k, skipZero);
    }
}

void SurfaceAddMasked32(uint32_t* d, const uint32_t* p, size_t n, const surface_pixel::Additive& a) {
    for (size_t i = 0; i < n; ++i) {
        d[i] = surface_pixel::AddMasked(d[i], p[i], a);
    }
}

void SurfaceDirectOver32(uint32_t* d, const uint32_t* q, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        d[i] = surface_pixel::DirectOver(d[i], q[i]);
    }
}

void SurfaceSpreadOver32(uint32_t* d, const uint32_t* p, size_t n, const surface_pixel::Spreading& t) {
    for (size_t i = 0; i < n; ++i) {
        d[i] = surface_pixel::SpreadOver(d[i], p[i], t);
    }
}

// The run table goes unread: every word is decided by its own alpha, which gives the bytes a form
// that copies or skips runs through the table must also give.
void SurfaceSpriteOver32(uint32_t* d, const uint32_t* p, size_t n, RunCursor) {
    for (size_t i = 0; i < n; ++i) {
        const uint32_t a = p[i] >> 24;
        if (a != 0) {
            d[i] = a == 255 ? p[i] : pixel::WhiteOver(d[i], p[i]);
        }
    }
}

void SurfaceSpriteOver16(uint16_t* d, const uint32_t* p, size_t n, uint32_t s) {
    // The white Spreading is built once, outside the loop, from the spread mask alone, with its
    // other two values 0.
    const surface_pixel::Spreading white{s, 0, 0, surface_pixel::Spreading::kWhite};
    for (size_t i = 0; i < n; ++i) {
        const uint32_t a = p[i] >> 24;
        if (a != 0) {
            // An opaque word stores its low 16 bits directly, and a word with alpha 0 skips the
            // store, so a transparent stretch leaves d untouched.
            d[i] = static_cast<uint16_t>(a == 255 ? p[i] : surface_pixel::SpreadOver(d[i], p[i], white));
        }
    }
}

void SurfacePickByAlpha32(uint32_t* d, const uint32_t* p, size_t n, const uint32_t* kept, const uint32_t* solid) {
    for (size_t i = 0; i < n; ++i) {
        const uint32_t a = p[i] >> 24;
        // For example, p[i] = 0x80123456 has alpha 0x80, matches neither case, and keeps the value
        // the blend left in d[i].
        if (a == 0) {
            d[i] = kept[i];
        } else if (a == 255 && solid) {
            d[i] = solid[i];
        }
    }
}

}  // namespace scalar

// Each entry passes its arguments on to the form of the level in force.
QUILLORY_SURFACE_KERNELS(QUILLORY_KERNEL_ENTRY)

}  // namespace Plix::simd
