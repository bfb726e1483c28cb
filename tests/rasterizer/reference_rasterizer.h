// A slow, independent model of the triangle fillers that the filler tests judge them against.
//
// Coverage is decided exactly: rational edge functions on the 16.16 vertex values, pixel centres at whole
// numbers, left and top edges inclusive, right and bottom edges exclusive. Pixels whose centre lies within
// 2^-8 px of an edge line are reported as uncertain, because the fillers step their edges incrementally and
// may legitimately decide those either way.
//
// Colours follow the per-pixel rules of each table entry, written out per format. Channel values are
// interpolated here in floating point, not with the fillers' stepped 16.16 arithmetic, so colours agree exactly
// only where the channels are constant over the triangle (equal vertex colours, equal texel coordinates).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rasterref {

// A vertex as a filler receives it: x, y and u, v in 16.16, colour channels in 8.16.
struct Vertex {
    int32_t x = 0, y = 0, a = 0, r = 0, g = 0, b = 0, u = 0, v = 0;
};

struct Texture {
    const uint32_t* texels = nullptr;  // ARGB, rows of exactly `width` texels
    int32_t width = 0;
    uint32_t count = 0;  // width * height: the bound of every read
};

struct Global {
    int32_t a = 255, r = 255, g = 255, b = 255;
};

enum class Format { kARGB8888, kXRGB888, kRGB565, kRGB555 };

// Flag bits of a filler-table index (bits 6-5 pick the format).
inline constexpr unsigned kBilinear = 1, kModulate = 2, kVertexColour = 4, kAlpha = 8, kTextured = 16;

Format FormatOfIndex(int index);
int FormatCode(Format format);  // 0x8888, 0x888, 0x565, 0x555
int BytesPerPixel(Format format);

// The 16.16 floor: the greatest multiple of 0x10000 not above the value, negative values included.
int32_t FixedFloor(int32_t value);

// --- coverage ---

enum class Cover : uint8_t { kOut = 0, kIn = 1, kUncertain = 2 };

struct PixelTest {
    bool covered = false;   // the exact rule
    uint8_t nearEdges = 0;  // bit i: the centre lies within 2^-8 px of the line through tri[i], tri[(i+1)%3]
};

PixelTest TestPixel(const Vertex tri[3], int px, int py);
Cover CoverageAt(const Vertex tri[3], int px, int py);

// The pixels a triangle may touch at all: [x0, x1) x [y0, y1), from the ceilings of its coordinate extent.
struct Extent {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
Extent PixelExtent(const Vertex tri[3]);

// --- channels ---

// Channel values at a pixel centre as the frame would carry them (32-bit, 16.16 / 8.16).
struct Channels {
    uint32_t a = 0, r = 0, g = 0, b = 0, u = 0, v = 0;
};
// Same, unrounded, for tolerance checks of interpolation.
struct ChannelsF {
    double a = 0, r = 0, g = 0, b = 0, u = 0, v = 0;
};

ChannelsF InterpolateF(const Vertex tri[3], int px, int py);
Channels Interpolate(const Vertex tri[3], int px, int py);

// The members with both vertex colours and modulation scale their own copies of the vertices once.
void PreModulate(Vertex tri[3], const Global& global);

// --- pixel operations ---

struct Rgb {
    uint32_t r = 0, g = 0, b = 0;
};

uint32_t TexelAt(const Texture& texture, uint32_t u, uint32_t v);

struct Filtered {
    Rgb colour;           // premultiplied by the taps' alpha
    uint32_t coverage;    // sum of the alpha-scaled weights
    uint32_t weights[4];  // upper-left, upper-right, lower-left, lower-right
};
Filtered BilinearTexel(const Texture& texture, uint32_t u, uint32_t v);

uint32_t Pack565(uint32_t rgb);
uint32_t Pack555(uint32_t rgb);

// New destination pixel after table entry `index` covers a pixel with channel values `ch` (vertex channels
// already pre-modulated where the entry does that). 16-bit formats use the low 16 bits.
uint32_t ShadePixel(int index, const Channels& ch, const Texture& texture, const Global& global, uint32_t dst);

// --- whole triangles ---

struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // row-major, one value per pixel

    uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

struct Expected {
    Image image;                      // the destination after the draw, uncertain pixels left unchanged
    std::vector<uint8_t> uncertain;   // 1 where the pixel may or may not be covered
    std::vector<uint32_t> ifCovered;  // for uncertain pixels: the value if it is covered
    bool coversOutside = false;       // a covered pixel fell outside the image
    int coveredCount = 0;             // pixels certainly covered
};

// What table entry `index` should leave in `before` after drawing `tri`.
Expected DrawReference(int index, const Vertex tri[3], const Texture& texture, const Global& global,
                       const Image& before);

}  // namespace rasterref
