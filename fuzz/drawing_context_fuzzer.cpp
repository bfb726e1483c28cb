// Drives a drawing context on a small software image with random state (translations, clips, scale, colours
// and tints with components outside 0..255, draw modes, flags) and random draw calls with hostile source and
// destination rectangles, and aborts when a draw changes a destination pixel outside the context's clip,
// breaks the guard word behind the destination's pixels, or changes a source image.
//
// Input layout (missing bytes read as 0):
//   destination  width, height (1 byte each: 1..32, 1..24), pixel seed (4 bytes), flags (1 byte: bit 0 forced
//                opaque, bit 1 palettized)
//   sources      three software images: width, height (1 byte each: 0..12), pixel seed (4 bytes), flags (1 byte:
//                bit 0 palettized, bit 1 forced opaque, bit 2 opaque pixels); a fourth source is a plain image
//                (no pixels), which the renderers must leave alone
//   operations   until the input ends, at most kMaxOperations: 1 op byte, then its arguments (see Run)

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "framework/draw/graphics.h"
#include "fuzz/byte_reader.h"
#include "framework/draw/image.h"
#include "framework/math/matrix3x3.h"
#include "graphics/software/memory_image.h"

namespace {

constexpr int kMaxOperations = 48;
constexpr int kMaxSavedStates = 8;

class Reader : public fuzz_support::ByteReader {
public:
    using ByteReader::ByteReader;

    // Small values most of the time (what mutations of a seed produce), the whole int range now and then.
    int Coord(bool hostile) { return hostile ? static_cast<int32_t>(U32()) : S16(); }
    Rect RectOf(bool hostile) {
        const int x = Coord(hostile);
        const int y = Coord(hostile);
        const int w = Coord(hostile);
        const int h = Coord(hostile);
        return Rect(x, y, w, h);
    }
    // 8.8 fixed point: -128..128 in steps of 1/256.
    float Fixed() { return static_cast<float>(S16()) / 256.0f; }
};

[[noreturn]] void Fail(const char* what, int op, int x, int y) {
    std::fprintf(stderr, "drawing_context_fuzzer: %s (operation %d) at (%d, %d)\n", what, op, x, y);
    std::abort();
}

// Pixels from a seed: a cheap generator, so that every pixel differs from its neighbours.
void FillPixels(std::vector<uint32_t>& pixels, uint32_t seed, bool opaque) {
    for (uint32_t& p : pixels) {
        seed = seed * 1664525u + 1013904223u;
        p = opaque ? (seed | 0xFF000000u) : seed;
        // Some fully transparent and fully opaque pixels, so that the run paths are taken.
        if ((seed >> 8 & 7) == 0) p &= 0x00FFFFFFu;
        if ((seed >> 8 & 7) == 1) p |= 0xFF000000u;
    }
}

std::unique_ptr<Plix::MemoryImage> MakeSource(Reader& in) {
    const int w = in.Byte() % 13;
    const int h = in.Byte() % 13;
    const uint32_t seed = in.U32();
    const uint8_t flags = in.Byte();
    auto image = std::make_unique<Plix::MemoryImage>(nullptr);
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    // Few distinct colours when palettized, so that the palette can be built.
    FillPixels(pixels, seed, flags & 4);
    if (flags & 1) {
        for (uint32_t& p : pixels) p = 0x80402010u * (p % 5) | ((flags & 4) ? 0xFF000000u : 0u);
    }
    if (w > 0 && h > 0) {
        image->SetBits(pixels.data(), w, h, true);
    } else {
        image->Create(w, h);
    }
    if (flags & 2) image->SetImageMode(false, false);
    if (flags & 1) image->Palletize();
    return image;
}

std::vector<uint32_t> Snapshot(Plix::MemoryImage& image) {
    const uint32_t* bits = image.GetBits();
    return std::vector<uint32_t>(bits, bits + static_cast<size_t>(image.width) * image.height);
}

// Every pixel outside the clip as it was, and the guard word in place.
void CheckOutsideClip(Plix::MemoryImage& dest, const std::vector<uint32_t>& before, const Rect& clip, int op) {
    const uint32_t* bits = dest.GetBits();
    const size_t count = static_cast<size_t>(dest.width) * dest.height;
    if (bits[count] != Plix::MemoryImage::kGuardWord) Fail("guard word overwritten", op, dest.width, dest.height);
    for (int y = 0; y < dest.height; ++y) {
        for (int x = 0; x < dest.width; ++x) {
            const bool inside = clip.width > 0 && clip.height > 0 && x >= clip.x && x - clip.x < clip.width &&
                                y >= clip.y && y - clip.y < clip.height;
            const size_t i = static_cast<size_t>(y) * dest.width + x;
            if (!inside && bits[i] != before[i]) Fail("pixel outside the clip changed", op, x, y);
        }
    }
}

Color AnyColor(Reader& in) {
    const uint8_t kind = in.Byte();
    if (kind & 1) {  // wide components: negative and above 255
        const int r = in.S16(), g = in.S16(), b = in.S16(), a = in.S16();
        return Color(r, g, b, a);
    }
    const int r = in.Byte(), g = in.Byte(), b = in.Byte(), a = in.Byte();
    return (kind & 2) ? Color::White : Color(r, g, b, a);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in(data, size);

    const int destW = 1 + in.Byte() % 32;
    const int destH = 1 + in.Byte() % 24;
    const uint32_t destSeed = in.U32();
    const uint8_t destFlags = in.Byte();
    Plix::MemoryImage dest(nullptr);
    {
        std::vector<uint32_t> pixels(static_cast<size_t>(destW) * destH);
        FillPixels(pixels, destSeed, destFlags & 1);
        dest.SetBits(pixels.data(), destW, destH, true);
        if (destFlags & 1) dest.SetImageMode(false, false);
        if (destFlags & 2) dest.Palletize();
    }

    std::unique_ptr<Plix::MemoryImage> sources[3];
    std::vector<uint32_t> sourcePixels[3];
    for (int i = 0; i < 3; ++i) {
        sources[i] = MakeSource(in);
    }
    for (int i = 0; i < 3; ++i) {
        // Palettized sources are compared through a copy, so that reading them does not expand them.
        Plix::MemoryImage copy(*sources[i]);
        sourcePixels[i] = Snapshot(copy);
    }
    Plix::Image plain;  // no pixels at all
    plain.width = 6;
    plain.height = 5;

    Plix::Graphics g(&dest);
    int savedStates = 0;
    for (int op = 0; op < kMaxOperations && !in.AtEnd(); ++op) {
        const uint8_t code = in.Byte();
        const bool hostile = code & 0x80;
        const uint8_t pick = in.Byte();
        Plix::Image& src = (pick & 3) == 3 ? plain : static_cast<Plix::Image&>(*sources[pick & 3]);
        const std::vector<uint32_t> before = Snapshot(dest);
        const Rect clip = g.mClipRect;

        switch (code & 0x1F) {
            case 0: {
                const int dx = in.S8(), dy = in.S8();
                g.Translate(dx, dy);
                break;
            }
            case 1: {
                const Rect r = in.RectOf(false);
                g.SetClipRect(r);
                break;
            }
            case 2: {
                const Rect r = in.RectOf(false);
                g.ClipRect(r.x, r.y, r.width, r.height);
                break;
            }
            case 3:
                g.SetColor(AnyColor(in));
                break;
            case 4: {
                static constexpr int kModes[4] = {DrawModeNormal, DrawModeAdditive, 2, -1};
                g.SetDrawMode(kModes[pick % 4]);
                break;
            }
            case 5:
                g.SetColorizeImages(pick & 4);
                g.SetFastStretch(pick & 8);
                g.SetLinearBlend(pick & 16);
                break;
            case 6: {
                // Scale between 1/16 and 8, or exactly 1.
                const uint8_t sx = in.Byte(), sy = in.Byte();
                g.mScaleX = sx < 8 ? 1.0f : static_cast<float>(sx) / 32.0f;
                g.mScaleY = sy < 8 ? 1.0f : static_cast<float>(sy) / 32.0f;
                g.mScaleOrigX = in.S8();
                g.mScaleOrigY = in.S8();
                break;
            }
            case 7:
                if (pick & 4) {
                    g.PopState();  // also with nothing saved
                    savedStates = savedStates > 0 ? savedStates - 1 : 0;
                } else if (savedStates < kMaxSavedStates) {
                    g.PushState();
                    ++savedStates;
                }
                break;
            case 8: {
                const Rect r = in.RectOf(false);
                g.FillRect(r);
                break;
            }
            case 9: {
                const Rect r = in.RectOf(false);
                g.DrawRect(r);
                break;
            }
            case 10: {
                const int x1 = in.S16(), y1 = in.S16(), x2 = in.S16(), y2 = in.S16();
                g.DrawLine(x1, y1, x2, y2);
                break;
            }
            case 11: {
                const int x = in.S16(), y = in.S16();
                g.DrawImage(src, x, y);
                break;
            }
            case 12: {
                const int x = in.S16(), y = in.S16();
                g.DrawImagePart(src, x, y, in.RectOf(hostile));
                break;
            }
            case 13: {
                const int x = in.S16(), y = in.S16(), w = in.S16(), h = in.S16();
                g.DrawImageSized(src, x, y, w, h);
                break;
            }
            case 14: {
                const Rect d = in.RectOf(false);
                g.DrawImageStretched(src, d, in.RectOf(hostile));
                break;
            }
            case 15: {
                const Rect d = in.RectOf(false);
                g.DrawImageStretchedMirror(src, d, in.RectOf(hostile), pick & 4);
                break;
            }
            case 16: {
                Plix::Matrix3x3 m;
                const bool raw = pick & 8;
                for (auto& row : m.m) {
                    for (float& v : row) v = in.Float(raw);
                }
                if (!(pick & 16)) {  // mostly a plain 2-D transform
                    m.m[2][0] = 0;
                    m.m[2][1] = 0;
                    m.m[2][2] = 1;
                }
                const Rect s = in.RectOf(hostile);
                const float x = in.Fixed(), y = in.Fixed();
                g.mSecondImage = (pick & 32) ? sources[0].get() : nullptr;
                g.DrawImageMatrix(src, m, s, x, y);
                g.mSecondImage = nullptr;
                break;
            }
            case 17: {
                // Layout sizes: every piece is a draw call, and their number grows with the box.
                const Rect s = in.RectOf(false);
                const Rect d(in.S8(), in.S8(), in.Byte(), in.Byte());
                if (pick & 4) {
                    g.DrawTiledBox(d, src);
                } else {
                    g.DrawTiledBox(s, d, src);
                }
                break;
            }
            case 18: {
                const float x = in.Fixed(), y = in.Fixed();
                const Rect s = in.RectOf(hostile);
                const double angle = static_cast<double>(in.S16()) / 1024.0;
                const float cx = in.Fixed(), cy = in.Fixed();
                const Color tint = AnyColor(in);
                dest.DrawImageRotated(src, x, y, s, g.mClipRect, tint, g.GetDrawMode(), angle, cx, cy);
                break;
            }
            case 19: {
                const float x = in.Fixed(), y = in.Fixed();
                const Rect s = in.RectOf(hostile);
                const Color tint = AnyColor(in);
                dest.DrawImageF(src, x, y, s, g.mClipRect, tint, g.GetDrawMode());
                break;
            }
            default:
                break;
        }
        CheckOutsideClip(dest, before, clip, op);
    }

    for (int i = 0; i < 3; ++i) {
        if (Snapshot(*sources[i]) != sourcePixels[i]) Fail("a source image changed", -1, i, 0);
    }
    return 0;
}
