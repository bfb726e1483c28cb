/*
 * Turns a pixel format and a flag set into one named filler with the TriangleFiller signature,
 * which passes its arguments unchanged to FillTriangleFrame instantiated for that format and
 * Shader of those flags. When the flags combine texturing with alpha or bilinear filtering, the
 * filler checks the texture record on every call and, for a non-null texture marked premultiplied,
 * runs a second instantiation whose Shader also carries kTexelsPremultiplied. Every other flag set
 * compiles to the single plain call. The group macro expands sixteen such fillers for one format,
 * each named by appending its flag letters to the prefix.
 */
#pragma once

// Internal: defines a named table entry as the frame specialised for one format and one flag set.

#include "rasterizer/pixel_formats.h"
#include "rasterizer/pixel_shader.h"
#include "rasterizer/scan_frame.h"
#include "rasterizer/triangle_fillers.h"

// A member that reads texel alpha (or filters) has a second form for premultiplied texels, chosen a triangle
// at a time; the others read the texel's colour alone, the same either way.
#define QUILLORY_DEFINE_FILLER(name, format, flags)                                                          \
    void name(const FixedVertex* vertices, void* destBits, int32_t pitch, const FillerTexture* texture,      \
              const FillerColor* colour, const FillerBounds* bounds) {                                        \
        constexpr unsigned kFlags = (flags);                                                                  \
        if constexpr ((kFlags & kFillerTextured) && (kFlags & (kFillerAlpha | kFillerBilinear))) {            \
            if (texture && texture->premultiplied) {                                                          \
                raster_detail::FillTriangleFrame<raster_detail::format,                                      \
                                                 raster_detail::Shader<kFlags | raster_detail::kTexelsPremultiplied>>( \
                    vertices, destBits, pitch, texture, colour, bounds);                                      \
                return;                                                                                       \
            }                                                                                                 \
        }                                                                                                     \
        raster_detail::FillTriangleFrame<raster_detail::format, raster_detail::Shader<kFlags>>(               \
            vertices, destBits, pitch, texture, colour, bounds);                                              \
    }

// Each letter stands for one flag bit, and a filler's name spells its bits in the order T, A, G,
// M, F, so the TAGMF member sets all five.
#define QUILLORY_T kFillerTextured
// A makes texels or filtered samples with alpha 8 or less leave the pixel untouched; Shader
// ignores A without T.
#define QUILLORY_A kFillerAlpha
// G alone draws the interpolated vertex colour; together with T, that colour tints and weighs each
// texel.
#define QUILLORY_G kFillerVertexColours
// With G, the global colour is folded into copies of the vertices once per triangle; without G,
// each pixel reads it from the shade context.
#define QUILLORY_M kFillerModulate
// Like A, F only takes effect alongside T.
#define QUILLORY_F kFillerBilinear

// The members of one format from G to TAGMF, except T and TF.
#define QUILLORY_DEFINE_FILLER_GROUP(prefix, format)                                                    \
    QUILLORY_DEFINE_FILLER(prefix##_G, format, QUILLORY_G)                                              \
    QUILLORY_DEFINE_FILLER(prefix##_GM, format, QUILLORY_G | QUILLORY_M)                                \
    QUILLORY_DEFINE_FILLER(prefix##_TM, format, QUILLORY_T | QUILLORY_M)                                \
    QUILLORY_DEFINE_FILLER(prefix##_TMF, format, QUILLORY_T | QUILLORY_M | QUILLORY_F)                  \
    QUILLORY_DEFINE_FILLER(prefix##_TG, format, QUILLORY_T | QUILLORY_G)                                \
    QUILLORY_DEFINE_FILLER(prefix##_TGF, format, QUILLORY_T | QUILLORY_G | QUILLORY_F)                  \
    QUILLORY_DEFINE_FILLER(prefix##_TGM, format, QUILLORY_T | QUILLORY_G | QUILLORY_M)                  \
    QUILLORY_DEFINE_FILLER(prefix##_TGMF, format, QUILLORY_T | QUILLORY_G | QUILLORY_M | QUILLORY_F)    \
    QUILLORY_DEFINE_FILLER(prefix##_TA, format, QUILLORY_T | QUILLORY_A)                                \
    QUILLORY_DEFINE_FILLER(prefix##_TAF, format, QUILLORY_T | QUILLORY_A | QUILLORY_F)                  \
    QUILLORY_DEFINE_FILLER(prefix##_TAM, format, QUILLORY_T | QUILLORY_A | QUILLORY_M)                  \
    QUILLORY_DEFINE_FILLER(prefix##_TAMF, format, QUILLORY_T | QUILLORY_A | QUILLORY_M | QUILLORY_F)    \
    QUILLORY_DEFINE_FILLER(prefix##_TAG, format, QUILLORY_T | QUILLORY_A | QUILLORY_G)                  \
    QUILLORY_DEFINE_FILLER(prefix##_TAGF, format, QUILLORY_T | QUILLORY_A | QUILLORY_G | QUILLORY_F)    \
    QUILLORY_DEFINE_FILLER(prefix##_TAGM, format, QUILLORY_T | QUILLORY_A | QUILLORY_G | QUILLORY_M)    \
    QUILLORY_DEFINE_FILLER(prefix##_TAGMF, format, QUILLORY_T | QUILLORY_A | QUILLORY_G | QUILLORY_M | QUILLORY_F)
