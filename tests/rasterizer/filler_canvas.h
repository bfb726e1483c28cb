// Shared by the filler tests: a destination buffer with a guard band, calls into the filler table, and the
// comparison of a drawn buffer with the reference model.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "rasterizer/filler_types.h"
#include "rasterizer/triangle_fillers.h"
#include "tests/rasterizer/reference_rasterizer.h"

namespace filler_test {

using rasterref::Format;

inline std::string EntryName(int index) {
    static const char* const kFormats[] = {"ARGB8888", "XRGB888", "RGB565", "RGB555"};
    std::string name = kFormats[(index >> 5) & 3];
    const int k = index & 31;
    if (!(k & (kFillerTextured | kFillerVertexColours))) return name + "_None(" + std::to_string(index) + ")";
    name += '_';
    if (k & kFillerTextured) name += 'T';
    if (k & kFillerAlpha) name += 'A';
    if (k & kFillerVertexColours) name += 'G';
    if (k & kFillerModulate) name += 'M';
    if (k & kFillerBilinear) name += 'F';
    return name + "(" + std::to_string(index) + ")";
}

// A destination of width x height pixels surrounded by `guard` pixels on every side (and any padding bytes
// at the end of each row), all holding a known byte pattern that no filler may change.
class Canvas {
public:
    Canvas(Format format, int width, int height, int guard = 4, int padBytes = 0)
        : format_(format),
          bpp_(rasterref::BytesPerPixel(format)),
          width_(width),
          height_(height),
          guard_(guard),
          pitch_((width + 2 * guard) * bpp_ + padBytes),
          bytes_(static_cast<size_t>(pitch_) * (height + 2 * guard)) {
        for (size_t i = 0; i < bytes_.size(); ++i) bytes_[i] = Pattern(i);
        Fill(0);
    }

    Format format() const { return format_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int32_t pitch() const { return pitch_; }
    void* origin() { return bytes_.data() + Offset(0, 0); }

    uint32_t Get(int x, int y) const {
        uint32_t v = 0;
        std::memcpy(&v, bytes_.data() + Offset(x, y), bpp_);
        return v;
    }
    void Set(int x, int y, uint32_t value) { std::memcpy(bytes_.data() + Offset(x, y), &value, bpp_); }
    void Fill(uint32_t value) {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) Set(x, y, value);
    }

    rasterref::Image Image() const {
        rasterref::Image image{width_, height_, {}};
        image.pixels.reserve(static_cast<size_t>(width_) * height_);
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) image.pixels.push_back(Get(x, y));
        return image;
    }

    // Empty when every byte outside the drawable area still holds its pattern; otherwise where it changed.
    std::string GuardDamage() const {
        const size_t rowBytes = static_cast<size_t>(width_) * bpp_;
        for (size_t i = 0; i < bytes_.size(); ++i) {
            const long row = static_cast<long>(i / pitch_) - guard_;
            const long col = static_cast<long>(i % pitch_) - static_cast<long>(guard_) * bpp_;
            const bool inside = row >= 0 && row < height_ && col >= 0 && static_cast<size_t>(col) < rowBytes;
            if (!inside && bytes_[i] != Pattern(i))
                return "guard byte changed at row " + std::to_string(row) + ", byte column " + std::to_string(col);
        }
        return {};
    }

private:
    static uint8_t Pattern(size_t i) { return static_cast<uint8_t>(i * 131 + 7); }
    size_t Offset(int x, int y) const {
        return static_cast<size_t>(y + guard_) * pitch_ + static_cast<size_t>(x + guard_) * bpp_;
    }

    Format format_;
    int bpp_, width_, height_, guard_;
    int32_t pitch_;
    std::vector<uint8_t> bytes_;
};

// A texture and the record the fillers read.
struct Texels {
    std::vector<uint32_t> data;
    int32_t width = 1, height = 1;

    FillerTexture Record() const {
        int32_t log2 = 0;
        for (int32_t w = width; w > 1; w >>= 1) ++log2;
        return {
            data.data(), 16 - log2, (width - 1) << 16, (height - 1) << 16, width, static_cast<uint32_t>(data.size()),
            height};
    }
    rasterref::Texture Reference() const { return {data.data(), width, static_cast<uint32_t>(data.size())}; }
};

inline FixedVertex ToFixed(const rasterref::Vertex& v) { return {v.x, v.y, v.a, v.r, v.g, v.b, v.u, v.v}; }
inline rasterref::Global ToReference(const FillerColor& c) { return {c.a, c.r, c.g, c.b}; }

// Calls table entry `index` directly, the way the driver hands it one fan triangle.
inline void DrawEntry(int index, const rasterref::Vertex tri[3], const Texels& texels, const FillerColor& colour,
                      Canvas& canvas, const FillerBounds* bounds = nullptr, int32_t pitchDelta = 0) {
    const FixedVertex fixed[3] = {ToFixed(tri[0]), ToFixed(tri[1]), ToFixed(tri[2])};
    const FillerTexture texture = texels.Record();
    gTriangleFillers[index](fixed, canvas.origin(), canvas.pitch() + pitchDelta, &texture, &colour, bounds);
}

enum class Compare {
    kExact,         // every pixel, uncertain ones either unchanged or as the reference shades them
    kCoverageOnly,  // only whether each pixel changed (needs a write that always changes the pixel)
};

// Checks a drawn canvas against the reference's expectation for the same draw onto `before`.
inline ::testing::AssertionResult MatchesReference(const Canvas& canvas, const rasterref::Image& before,
                                                   const rasterref::Expected& expected, Compare mode) {
    if (expected.coversOutside) return ::testing::AssertionFailure() << "fixture covers pixels outside the canvas";
    const std::string damage = canvas.GuardDamage();
    if (!damage.empty()) return ::testing::AssertionFailure() << damage;
    int mismatches = 0;
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const size_t at = static_cast<size_t>(y) * canvas.width() + x;
            const uint32_t got = canvas.Get(x, y), old = before.pixels[at];
            bool ok;
            if (mode == Compare::kCoverageOnly) {
                ok = expected.uncertain[at] || (got != old) == (expected.image.pixels[at] != old);
            } else {
                ok = expected.uncertain[at] ? (got == old || got == expected.ifCovered[at])
                                            : got == expected.image.pixels[at];
            }
            if (!ok && ++mismatches <= 5)
                failure << "\n  pixel (" << x << "," << y << "): got 0x" << std::hex << got << ", expected 0x"
                        << expected.image.pixels[at] << " (was 0x" << old << ")" << std::dec
                        << (expected.uncertain[at] ? " [uncertain]" : "");
        }
    }
    if (mismatches) return failure << "\n  " << mismatches << " pixel(s) differ";
    return ::testing::AssertionSuccess();
}

// Draws with the filler and with the reference and compares them.
inline ::testing::AssertionResult DrawAndCompare(int index, const rasterref::Vertex tri[3], const Texels& texels,
                                                 const FillerColor& colour, Canvas& canvas,
                                                 Compare mode = Compare::kExact) {
    const rasterref::Image before = canvas.Image();
    const rasterref::Expected expected =
        rasterref::DrawReference(index, tri, texels.Reference(), ToReference(colour), before);
    DrawEntry(index, tri, texels, colour, canvas);
    return MatchesReference(canvas, before, expected, mode) << "\n  entry " << EntryName(index);
}

// 16.16 from pixels.
constexpr int32_t Fx(double pixels) { return static_cast<int32_t>(pixels * 65536.0); }

inline rasterref::Vertex At(double x, double y) {
    rasterref::Vertex v;
    v.x = Fx(x);
    v.y = Fx(y);
    return v;
}

// One uniform draw: every vertex carries the same colour and texel coordinate, so every covered pixel gets
// the same value. The triangle (0,0), (8,0), (0,8) covers the 36 pixels with x + y < 8.
struct Uniform {
    uint32_t a = 255u << 16, r = 0, g = 0, b = 0;  // 8.16 vertex channels
    uint32_t u = 0x8000, v = 0x8000;               // 16.16 texel coordinate
    Texels texels{{0xFF000000u}, 1, 1};
    FillerColor global{255, 255, 255, 255};
    uint32_t dst = 0;
};

struct UniformResult {
    std::string problem;  // empty when the draw was uniform and confined to the triangle
    uint32_t value = 0;   // the value of the covered pixels
};

inline void UniformTriangle(const Uniform& in, rasterref::Vertex tri[3]) {
    const double corners[3][2] = {{0, 0}, {8, 0}, {0, 8}};
    for (int i = 0; i < 3; ++i) {
        tri[i] = At(corners[i][0], corners[i][1]);
        tri[i].a = static_cast<int32_t>(in.a);
        tri[i].r = static_cast<int32_t>(in.r);
        tri[i].g = static_cast<int32_t>(in.g);
        tri[i].b = static_cast<int32_t>(in.b);
        tri[i].u = static_cast<int32_t>(in.u);
        tri[i].v = static_cast<int32_t>(in.v);
    }
}

inline UniformResult DrawUniform(int index, const Uniform& in) {
    Canvas canvas(rasterref::FormatOfIndex(index), 10, 10);
    canvas.Fill(in.dst);
    rasterref::Vertex tri[3];
    UniformTriangle(in, tri);
    DrawEntry(index, tri, in.texels, in.global, canvas);
    UniformResult result;
    result.problem = canvas.GuardDamage();
    result.value = canvas.Get(0, 0);
    for (int y = 0; y < 10 && result.problem.empty(); ++y)
        for (int x = 0; x < 10; ++x) {
            const uint32_t want = x + y < 8 ? result.value : in.dst;
            if (canvas.Get(x, y) != want) {
                result.problem = "pixel (" + std::to_string(x) + "," + std::to_string(y) + ") is not uniform";
                break;
            }
        }
    return result;
}

// The reference's value for the same uniform draw.
inline uint32_t ReferenceUniform(int index, const Uniform& in) {
    rasterref::Vertex tri[3];
    UniformTriangle(in, tri);
    if ((index & kFillerVertexColours) && (index & kFillerModulate))
        rasterref::PreModulate(tri, ToReference(in.global));
    if (!(index & (kFillerTextured | kFillerVertexColours))) return in.dst;
    return rasterref::ShadePixel(index, rasterref::Interpolate(tri, 1, 1), in.texels.Reference(),
                                 ToReference(in.global), in.dst);
}

inline constexpr FillerColor kWhite{255, 255, 255, 255};

// A one-texel texture sampled at its centre, over `dst`.
inline Uniform OnTexel(uint32_t texel, uint32_t dst, FillerColor global = kWhite) {
    Uniform in;
    in.texels = Texels{{texel}, 1, 1};
    in.dst = dst;
    in.global = global;
    return in;
}

// Vertex colour `rgb` (8-bit channels) with the 8.16 alpha `a`, over `dst`.
inline Uniform OnVertex(uint32_t a, uint32_t rgb, uint32_t dst, FillerColor global = kWhite) {
    Uniform in;
    in.a = a;
    in.r = ((rgb >> 16) & 0xFF) << 16, in.g = ((rgb >> 8) & 0xFF) << 16, in.b = (rgb & 0xFF) << 16;
    in.dst = dst;
    in.global = global;
    return in;
}

inline Uniform OnTexelAndVertex(uint32_t texel, uint32_t a, uint32_t rgb, uint32_t dst) {
    Uniform in = OnVertex(a, rgb, dst);
    in.texels = Texels{{texel}, 1, 1};
    return in;
}

inline Uniform At(Uniform in, uint32_t u, uint32_t v) {
    in.u = u, in.v = v;
    return in;
}

// A value given by hand: both the filler and the reference must produce it.
struct Worked {
    const char* what;
    int entry;
    Uniform in;
    uint32_t expected;
};

inline void ExpectWorked(const Worked& w) {
    const UniformResult got = DrawUniform(w.entry, w.in);
    EXPECT_EQ(got.problem, "") << w.what << " via " << EntryName(w.entry);
    EXPECT_EQ(got.value, w.expected) << std::hex << w.what << " via " << EntryName(w.entry) << ": got 0x" << got.value
                                     << ", expected 0x" << w.expected;
    EXPECT_EQ(ReferenceUniform(w.entry, w.in), w.expected) << "reference: " << w.what;
}

}  // namespace filler_test
