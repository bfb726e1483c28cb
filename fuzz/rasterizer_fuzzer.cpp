// Draws a strip of hostile vertices (huge, NaN, infinite, denormal, slivers) through the driver into a buffer
// with a guard band around the clip rectangle, and aborts if any byte outside the drawable part of the clip
// changed, or if the caller's vertices or texels did.
//
// Input layout (missing bytes read as 0):
//   format   1 byte   0 ARGB8888, 1 xRGB888, 2 RGB565, 3 RGB555, else an unknown code 0x1000 | byte
//   flags    1 byte   bit 0 bilinear, 1 vertex colours, 2 textured, 3 hasAlpha, 4 hasTrans, 5 no texels,
//                     6 wide global colour (int16 fields instead of bytes)
//   colour   a r g b  1 byte each (2 with flag 6)
//   clip     x, y offset into the buffer (1 byte each), width (2 bytes), height (1 byte), pitch padding (1 byte)
//   fill     4 bytes  seed of the buffer's initial contents
//   texture  width, height (1 byte each: -2..16), then width * height texels of 4 bytes
//   drawMode 1 byte
//   count    1 byte   vertex count 0..24
//   vertices count records: 1 tag byte, then x, y, u, v (4 bytes each) and the colour (4 bytes). Tag bit k set
//            reads coordinate k as raw float bits; clear reads it as a 16.16 fixed value (in pixels for x and
//            y, in texture widths/heights for u and v), so small mutations stay in range.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/byte_reader.h"
#include "rasterizer/raster_vertex.h"
#include "rasterizer/triangle_driver.h"
#include "rasterizer/triangle_fillers.h"

namespace {

using Reader = fuzz_support::ByteReader;

constexpr int32_t kFormats[4] = {kRasterFormatARGB8888, kRasterFormatXRGB888, kRasterFormatRGB565,
                                 kRasterFormatRGB555};
constexpr int32_t kGuard = 8;  // pixels of guard band on every side of the clip

[[noreturn]] void Fail(const char* what, int64_t x, int64_t y) {
    std::fprintf(stderr, "rasterizer_fuzzer: %s at (%lld, %lld)\n", what, static_cast<long long>(x),
                 static_cast<long long>(y));
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in(data, size);

    const uint8_t formatByte = in.Byte();
    const int32_t format = formatByte % 5 < 4 ? kFormats[formatByte % 5] : 0x1000 | formatByte;
    const int bytesPerPixel = format == kRasterFormatRGB565 || format == kRasterFormatRGB555 ? 2 : 4;

    const uint8_t flags = in.Byte();
    const bool bilinear = flags & 1;
    const bool vertexColours = flags & 2;
    const bool textured = flags & 4;

    FillerColor colour{};
    for (int32_t* field : {&colour.a, &colour.r, &colour.g, &colour.b})
        *field = (flags & 64) ? static_cast<int16_t>(in.U16()) : in.Byte();

    // The clip lies inside the buffer with a guard band of kGuard pixels beyond each of its sides. A clip
    // with no width or height is legal and draws nothing.
    const int32_t clipX = kGuard + in.Byte() % 16;
    const int32_t clipY = kGuard + in.Byte() % 16;
    const int32_t clipW = in.U16() % 520 - 4;
    const int32_t clipH = in.Byte() % 132 - 4;
    const int32_t pad = in.Byte() % 8;
    const int32_t width = clipX + std::max(clipW, 0) + kGuard;
    const int32_t height = clipY + std::max(clipH, 0) + kGuard;
    const int32_t pitch = width * bytesPerPixel + pad;
    // Rows are addressed by whole pixels of the pitch, so odd padding bytes at a row's end are never a pixel.
    const size_t stride = static_cast<size_t>(pitch / bytesPerPixel) * bytesPerPixel;

    std::vector<uint8_t> buffer(stride * static_cast<size_t>(height));
    for (uint32_t seed = in.U32() | 1; uint8_t& b : buffer) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        b = static_cast<uint8_t>(seed >> 24);
    }
    const std::vector<uint8_t> before = buffer;

    const int32_t textureW = in.Byte() % 19 - 2;
    const int32_t textureH = in.Byte() % 19 - 2;
    std::vector<uint32_t> texels(static_cast<size_t>(std::max(textureW, 0)) * std::max(textureH, 0));
    for (uint32_t& t : texels) t = in.U32();
    const std::vector<uint32_t> texelsBefore = texels;
    RasterTexture texture;
    texture.texels = (flags & 32) ? nullptr : texels.data();
    texture.width = textureW;
    texture.height = textureH;
    texture.hasAlpha = flags & 8;
    texture.hasTrans = flags & 16;
    texture.premultiplied = flags & 128;

    const int32_t drawMode = in.Byte();
    const int32_t count = in.Byte() % 25;
    std::vector<RasterVertex> vertices(static_cast<size_t>(count));
    for (RasterVertex& v : vertices) {
        const uint8_t tag = in.Byte();
        v.x = in.Float(tag & 1);
        v.y = in.Float(tag & 2);
        v.u = in.Float(tag & 4);
        v.v = in.Float(tag & 8);
        v.colour = in.U32();
    }
    const std::vector<RasterVertex> verticesBefore = vertices;

    const RasterTarget target{buffer.data(), pitch, format, RasterRect{clipX, clipY, clipW, clipH}};
    RasterizeTriangleStrip(vertices.data(), count, textured ? &texture : nullptr, colour, drawMode, target, bilinear,
                           vertexColours);

    if (!vertices.empty() &&
        std::memcmp(vertices.data(), verticesBefore.data(), vertices.size() * sizeof(RasterVertex)) != 0)
        Fail("vertices changed", 0, 0);
    if (texels != texelsBefore) Fail("texels changed", 0, 0);

    // The clip's bounds are inclusive and no pixel centre on a right or bottom edge is covered, so the
    // clip's last column and last row stay untouched too.
    for (size_t i = 0; i < buffer.size(); ++i) {
        if (buffer[i] == before[i]) continue;
        const int64_t y = static_cast<int64_t>(i / stride);
        const int64_t x = static_cast<int64_t>(i % stride) / bytesPerPixel;
        const bool inside = x >= clipX && x < int64_t{clipX} + clipW - 1 && y >= clipY && y < int64_t{clipY} + clipH - 1;
        if (!inside) Fail("pixel changed outside the clip", x, y);
    }
    return 0;
}
