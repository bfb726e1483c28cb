#pragma once

#include <array>
#include <cstdint>

#include "rasterizer/filler_types.h"

// The filler table: 128 entries, one specialised scan-line routine per pixel format and feature set.
// Index bits 6-5 pixel format (0 ARGB8888, 1 xRGB888, 2 RGB565, 3 RGB555), bit 4 textured (T),
// bit 3 alpha (A), bit 2 vertex colours (G), bit 1 modulate by the global colour (M), bit 0 bilinear (F).
// Names list the set bits in the order T, A, G, M, F. 71 distinct routines fill the 128 entries.

// Pixel-format codes; any other code selects the ARGB8888 group.
inline constexpr int32_t kRasterFormatARGB8888 = 0x8888;
inline constexpr int32_t kRasterFormatXRGB888 = 0x888;
inline constexpr int32_t kRasterFormatRGB565 = 0x565;
inline constexpr int32_t kRasterFormatRGB555 = 0x555;

// Index bits.
inline constexpr int kFillerTextured = 16;
inline constexpr int kFillerAlpha = 8;
inline constexpr int kFillerVertexColours = 4;
inline constexpr int kFillerModulate = 2;
inline constexpr int kFillerBilinear = 1;

#define QUILLORY_DECLARE_FILLER(name)                                                                   \
    void name(const FixedVertex* vertices, void* destBits, int32_t pitch, const FillerTexture* texture, \
              const FillerColor* colour, const FillerBounds* bounds = nullptr)

// The empty filler: sorts and sets up like every filler, writes nothing. Every index with neither the
// texture nor the vertex-colour bit holds it.
QUILLORY_DECLARE_FILLER(FillTriangleNone);

// Shared by both 32-bit groups (entries 16/48 and 17/49).
QUILLORY_DECLARE_FILLER(FillTriangleRGB32_T);
QUILLORY_DECLARE_FILLER(FillTriangleRGB32_TF);

#define QUILLORY_DECLARE_FILLER_GROUP_TEXTURED(prefix) \
    QUILLORY_DECLARE_FILLER(prefix##_TM);              \
    QUILLORY_DECLARE_FILLER(prefix##_TMF);             \
    QUILLORY_DECLARE_FILLER(prefix##_TG);              \
    QUILLORY_DECLARE_FILLER(prefix##_TGF);             \
    QUILLORY_DECLARE_FILLER(prefix##_TGM);             \
    QUILLORY_DECLARE_FILLER(prefix##_TGMF);            \
    QUILLORY_DECLARE_FILLER(prefix##_TA);              \
    QUILLORY_DECLARE_FILLER(prefix##_TAF);             \
    QUILLORY_DECLARE_FILLER(prefix##_TAM);             \
    QUILLORY_DECLARE_FILLER(prefix##_TAMF);            \
    QUILLORY_DECLARE_FILLER(prefix##_TAG);             \
    QUILLORY_DECLARE_FILLER(prefix##_TAGF);            \
    QUILLORY_DECLARE_FILLER(prefix##_TAGM);            \
    QUILLORY_DECLARE_FILLER(prefix##_TAGMF)

#define QUILLORY_DECLARE_FILLER_GROUP(prefix)  \
    QUILLORY_DECLARE_FILLER(prefix##_G);       \
    QUILLORY_DECLARE_FILLER(prefix##_GM);      \
    QUILLORY_DECLARE_FILLER_GROUP_TEXTURED(prefix)

// 32-bit ARGB pixels: blends composite over the destination's alpha and store a new alpha.
QUILLORY_DECLARE_FILLER_GROUP(FillTriangleARGB8888);
// 32-bit pixels whose top byte is not alpha: blends are weighted sums, every store sets the top byte.
QUILLORY_DECLARE_FILLER_GROUP(FillTriangleXRGB888);
// 16-bit R5 G6 B5 and x1 R5 G5 B5 pixels (bit 15 ignored on read, written as 0).
QUILLORY_DECLARE_FILLER_GROUP(FillTriangleRGB565);
QUILLORY_DECLARE_FILLER(FillTriangleRGB565_T);
QUILLORY_DECLARE_FILLER(FillTriangleRGB565_TF);
QUILLORY_DECLARE_FILLER_GROUP(FillTriangleRGB555);
QUILLORY_DECLARE_FILLER(FillTriangleRGB555_T);
QUILLORY_DECLARE_FILLER(FillTriangleRGB555_TF);

#undef QUILLORY_DECLARE_FILLER_GROUP
#undef QUILLORY_DECLARE_FILLER_GROUP_TEXTURED
#undef QUILLORY_DECLARE_FILLER

using TriangleFillerTable = std::array<TriangleFiller, 128>;

namespace raster_detail {

// One format's 32 entries: untextured offsets hold None/G/GM by the vertex-colour and modulate bits (alpha
// and bilinear ignored); offsets 16-31 hold the textured members in index order.
constexpr void FillFillerGroup(TriangleFillerTable& table, int base, TriangleFiller g, TriangleFiller gm,
                               const std::array<TriangleFiller, 16>& textured) {
    for (int k = 0; k < 16; ++k) {
        TriangleFiller f = FillTriangleNone;
        if (k & kFillerVertexColours) f = (k & kFillerModulate) ? gm : g;
        table[base + k] = f;
    }
    for (int k = 0; k < 16; ++k) table[base + 16 + k] = textured[k];
}

constexpr TriangleFillerTable MakeTriangleFillerTable() {
    TriangleFillerTable table{};
    FillFillerGroup(table, 0, FillTriangleARGB8888_G, FillTriangleARGB8888_GM,
                    {FillTriangleRGB32_T, FillTriangleRGB32_TF, FillTriangleARGB8888_TM,
                     FillTriangleARGB8888_TMF, FillTriangleARGB8888_TG, FillTriangleARGB8888_TGF,
                     FillTriangleARGB8888_TGM, FillTriangleARGB8888_TGMF, FillTriangleARGB8888_TA,
                     FillTriangleARGB8888_TAF, FillTriangleARGB8888_TAM, FillTriangleARGB8888_TAMF,
                     FillTriangleARGB8888_TAG, FillTriangleARGB8888_TAGF, FillTriangleARGB8888_TAGM,
                     FillTriangleARGB8888_TAGMF});
    FillFillerGroup(table, 32, FillTriangleXRGB888_G, FillTriangleXRGB888_GM,
                    {FillTriangleRGB32_T, FillTriangleRGB32_TF, FillTriangleXRGB888_TM,
                     FillTriangleXRGB888_TMF, FillTriangleXRGB888_TG, FillTriangleXRGB888_TGF,
                     FillTriangleXRGB888_TGM, FillTriangleXRGB888_TGMF, FillTriangleXRGB888_TA,
                     FillTriangleXRGB888_TAF, FillTriangleXRGB888_TAM, FillTriangleXRGB888_TAMF,
                     FillTriangleXRGB888_TAG, FillTriangleXRGB888_TAGF, FillTriangleXRGB888_TAGM,
                     FillTriangleXRGB888_TAGMF});
    FillFillerGroup(table, 64, FillTriangleRGB565_G, FillTriangleRGB565_GM,
                    {FillTriangleRGB565_T, FillTriangleRGB565_TF, FillTriangleRGB565_TM,
                     FillTriangleRGB565_TMF, FillTriangleRGB565_TG, FillTriangleRGB565_TGF,
                     FillTriangleRGB565_TGM, FillTriangleRGB565_TGMF, FillTriangleRGB565_TA,
                     FillTriangleRGB565_TAF, FillTriangleRGB565_TAM, FillTriangleRGB565_TAMF,
                     FillTriangleRGB565_TAG, FillTriangleRGB565_TAGF, FillTriangleRGB565_TAGM,
                     FillTriangleRGB565_TAGMF});
    FillFillerGroup(table, 96, FillTriangleRGB555_G, FillTriangleRGB555_GM,
                    {FillTriangleRGB555_T, FillTriangleRGB555_TF, FillTriangleRGB555_TM,
                     FillTriangleRGB555_TMF, FillTriangleRGB555_TG, FillTriangleRGB555_TGF,
                     FillTriangleRGB555_TGM, FillTriangleRGB555_TGMF, FillTriangleRGB555_TA,
                     FillTriangleRGB555_TAF, FillTriangleRGB555_TAM, FillTriangleRGB555_TAMF,
                     FillTriangleRGB555_TAG, FillTriangleRGB555_TAGF, FillTriangleRGB555_TAGM,
                     FillTriangleRGB555_TAGMF});
    return table;
}

}  // namespace raster_detail

// Constant: complete before any code runs, never changed.
inline constexpr TriangleFillerTable gTriangleFillers = raster_detail::MakeTriangleFillerTable();

// The table is constant, so there is nothing to fill; kept for callers that initialise it explicitly.
inline void InitTriangleFillers() {}

// Index into the table: the flag bits plus 32 for xRGB888, 64 for RGB565, 96 for RGB555 and 0 for ARGB8888
// and every unknown code.
constexpr int TriangleFillerIndex(bool textured, bool alpha, bool vertexColours, bool modulate, int32_t format,
                                  bool bilinear) {
    int index = (textured ? kFillerTextured : 0) | (alpha ? kFillerAlpha : 0) |
                (vertexColours ? kFillerVertexColours : 0) | (modulate ? kFillerModulate : 0) |
                (bilinear ? kFillerBilinear : 0);
    switch (format) {
        case kRasterFormatXRGB888: return index + 32;
        case kRasterFormatRGB565: return index + 64;
        case kRasterFormatRGB555: return index + 96;
        default: return index;
    }
}

// Picks the entry for the flags and format and calls it. The overload with a table lets tests record calls.
void SelectTriangleFiller(bool textured, bool alpha, bool vertexColours, bool modulate, const FixedVertex* vertices,
                          void* destBits, int32_t pitch, const FillerTexture* texture, const FillerColor* colour,
                          int32_t format, bool bilinear, const FillerBounds* bounds = nullptr);
void SelectTriangleFiller(const TriangleFillerTable& table, bool textured, bool alpha, bool vertexColours,
                          bool modulate, const FixedVertex* vertices, void* destBits, int32_t pitch,
                          const FillerTexture* texture, const FillerColor* colour, int32_t format, bool bilinear,
                          const FillerBounds* bounds = nullptr);
