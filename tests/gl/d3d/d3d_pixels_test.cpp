// The 3-D road's drawing on a real GL context, judged against the software image's renderers on the same
// pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "graphics/d3d/d3d_interface.h"
#include "graphics/d3d/image_texture_set.h"
#include "graphics/software/memory_image.h"
#include "tests/gl/gl_test_environment.h"

namespace {

using Plix::MemoryImage;

// Both roads use this size, and every read-back buffer is kW x kH pixels in rows of kW.
constexpr int kW = 320, kH = 240;
// Both roads start from this colour, and Drawn treats any pixel whose RGB differs from it as
// drawn.
constexpr uint32_t kBackground = 0xFF204060u;

// Mixes a pixel index into scattered bits, so neighbouring pixels get unrelated colours and a
// one-texel offset shows up as a difference.
uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    return x ^ (x >> 16);
}

template <typename F>
void Fill(MemoryImage& image, int width, int height, F pixel) {
    // Builds a row-major buffer from pixel(x, y) and hands it to the image in one call.
    std::vector<uint32_t> bits(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bits[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = pixel(x, y);
        }
    }
    image.SetBits(bits.data(), width, height, true);
}

// The device drawing on a kW x kH target cleared to the background.
struct Road3D {
    explicit Road3D(plat::SdlGLDevice& device) : gl(device) {
        d3d.Init(&device, kW, kH);
        d3d.BeginDraw();
        // The clear comes after BeginDraw, so each Road3D starts from the background.
        device.clear(kBackground, 1.0f, 0);
    }
    // Cleanup runs when the road leaves scope, which is why each road lives in its own block or
    // loop pass.
    ~Road3D() { d3d.Cleanup(); }
    std::vector<uint32_t> Read() {
        // The device is flushed before the read. A failed read is reported through EXPECT_EQ, and
        // the vector is still returned.
        d3d.Flush();
        std::vector<uint32_t> px(static_cast<size_t>(kW) * kH);
        EXPECT_EQ(gl.readRenderTarget(0, 0, kW, kH, px.data()), plat::kGLOk);
        return px;
    }
    plat::SdlGLDevice& gl;
    Plix::D3DInterface d3d;
};

// The software road: a screen image of the background.
struct Road2D {
    // The software screen holds kW x kH background pixels, and Read copies them out.
    Road2D() : screen(nullptr) { Fill(screen, kW, kH, [](int, int) { return kBackground; }); }
    std::vector<uint32_t> Read() {
        const uint32_t* bits = screen.GetBits();
        return std::vector<uint32_t>(bits, bits + static_cast<size_t>(kW) * kH);
    }
    MemoryImage screen;
};

// Largest difference of any colour channel (alpha ignored: the render target keeps its own).
int MaxChannelDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, double* mean = nullptr) {
    int worst = 0;
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        // Shifts 0, 8 and 16 cover blue, green and red, and alpha is skipped. For example,
        // 0xFF102030 against 0xFF112233 differs by 3, 2 and 1, so the worst is 3. b must be at
        // least as long as a.
        for (int shift = 0; shift < 24; shift += 8) {
            const int d = std::abs(static_cast<int>(a[i] >> shift & 0xFF) - static_cast<int>(b[i] >> shift & 0xFF));
            worst = std::max(worst, d);
            sum += d;
        }
    }
    // The mean is taken over three channels per pixel.
    if (mean) {
        *mean = sum / (static_cast<double>(a.size()) * 3.0);
    }
    return worst;
}

// The box of pixels that differ from the background.
Rect Drawn(const std::vector<uint32_t>& px) {
    // The box starts inverted. If no pixel differs, the result is Rect(kW, kH, -kW, -kH): for
    // example, right -1 minus left 320 plus 1 gives width -320.
    int left = kW, top = kH, right = -1, bottom = -1;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            if ((px[static_cast<size_t>(y) * kW + x] & 0xFFFFFFu) != (kBackground & 0xFFFFFFu)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return Rect(left, top, right - left + 1, bottom - top + 1);
}

TEST(D3DPixels, OneToOneBlitOfATwoCellImageMatchesTheSoftwareRoadExactly) {
    GL_DEVICE_OR_SKIP(gl, kW, kH);
    MemoryImage picture(nullptr);
    Fill(picture, 300, 200,
         [](int x, int y) { return 0xFF000000u | (Hash(static_cast<uint32_t>(y * 300 + x)) & 0xFFFFFFu); });
    Road3D r3(*gl);
    // The second blit is linear on the device while the software call has no such flag, yet the
    // two must match to the unit.
    r3.d3d.Blt(picture, 7, 11, Rect(0, 0, 300, 200), Color::White, 0, false);
    r3.d3d.Blt(picture, 2, 3, Rect(250, 150, 40, 30), Color::White, 0, true);  // across the seam, linear
    Road2D r2;
    r2.screen.DrawImage(picture, 7, 11, Rect(0, 0, 300, 200), Color::White, 0);
    r2.screen.DrawImage(picture, 2, 3, Rect(250, 150, 40, 30), Color::White, 0);
    EXPECT_EQ(MaxChannelDifference(r3.Read(), r2.Read()), 0);
}

// What an exact blend gives: the texel times the tint per channel, then source over the background by the
// resulting alpha (normal) or added weighted by it (additive), rounded once at the end.
std::vector<uint32_t> ExactBlit(const MemoryImage& picture, int x0, int y0, const Color& tint, int mode) {
    std::vector<uint32_t> out(static_cast<size_t>(kW) * kH, kBackground);
    // The factors run blue, green, red, alpha to match c, where channel c sits at bit 8 * c.
    const double tc[4] = {tint.blue / 255.0, tint.green / 255.0, tint.red / 255.0, tint.alpha / 255.0};
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t t = picture.mBits[static_cast<size_t>(y) * static_cast<size_t>(picture.width) + x];
            // For example, texel alpha 128 under tint alpha 160 gives a of about 0.315.
            const double a = (t >> 24) / 255.0 * tc[3];
            uint32_t px = 0xFF000000u;
            for (int c = 0; c < 3; ++c) {
                const double src = (t >> (8 * c) & 0xFF) * tc[c];
                const double dst = kBackground >> (8 * c) & 0xFF;
                // Mode 0 blends source over the destination; any other mode adds, capped at 255.
                // Every written pixel is opaque.
                const double v = mode == 0 ? src * a + dst * (1.0 - a) : std::min(255.0, dst + src * a);
                px |= static_cast<uint32_t>(std::lround(v)) << (8 * c);
            }
            // There is no bounds check, so the picture placed at x0, y0 must fit inside kW x kH.
            out[static_cast<size_t>(y + y0) * kW + static_cast<size_t>(x + x0)] = px;
        }
    }
    return out;
}

TEST(D3DPixels, BlendedTintedAndAdditiveBlitsMatchTheExactBlend) {
    GL_DEVICE_OR_SKIP(gl, kW, kH);
    MemoryImage picture(nullptr);
    Fill(picture, 100, 80, [](int x, int y) {
        const uint32_t h = Hash(static_cast<uint32_t>(y * 100 + x));
        // The alpha varies per pixel with the hash's top byte, so both blends are exercised at
        // many opacities.
        return (h & 0xFF000000u) | (h >> 3 & 0xFFFFFFu);
    });
    struct Case {
        Color tint;
        int mode;
        int tolerance;
    };
    // Each case pairs a tint and a mode with its tolerance; untinted normal blending allows only
    // 1.
    const Case cases[] = {{Color::White, 0, 1}, {Color(200, 120, 255, 160), 0, 2}, {Color::White, 1, 2},
                          {Color(90, 255, 30, 200), 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " tint " << std::hex << c.tint.ToArgb());
        Road3D r3(*gl);
        r3.d3d.Blt(picture, 20, 30, Rect(0, 0, 100, 80), c.tint, c.mode, false);
        const auto drawn = r3.Read();
        EXPECT_LE(MaxChannelDifference(drawn, ExactBlit(picture, 20, 30, c.tint, c.mode)), c.tolerance);
        // The software road rounds each of its integer steps down: a few units apart at most.
        Road2D r2;
        r2.screen.DrawImage(picture, 20, 30, Rect(0, 0, 100, 80), c.tint, c.mode);
        EXPECT_LE(MaxChannelDifference(drawn, r2.Read()), 3);
    }
}

TEST(D3DPixels, FillRectCoversExactlyItsPixels) {
    GL_DEVICE_OR_SKIP(gl, kW, kH);
    Road3D r3(*gl);
    r3.d3d.FillRect(Rect(10, 20, 5, 3), Color(255, 0, 0), 0);
    const Rect box = Drawn(r3.Read());
    // An exact match shows that the 5 x 3 fill bleeds into no neighbouring pixel.
    EXPECT_EQ(box.x, 10);
    EXPECT_EQ(box.y, 20);
    EXPECT_EQ(box.width, 5);
    EXPECT_EQ(box.height, 3);
}

TEST(D3DPixels, StretchedAndRotatedBlitsLandWhereTheirMatricesPutThem) {
    GL_DEVICE_OR_SKIP(gl, kW, kH);
    MemoryImage picture(nullptr);
    // Smooth content, so that the roads' different filters differ little.
    Fill(picture, 60, 40, [](int x, int y) {
        // Red is x * 4, at most 236, and green is y * 6, at most 234, so both stay within a byte.
        return 0xFF000000u | static_cast<uint32_t>(x * 4) << 16 | static_cast<uint32_t>(y * 6) << 8 | 0x80u;
    });
    const Rect clip(0, 0, kW, kH);
    {
        Road3D r3(*gl);
        r3.d3d.BltStretched(picture, Rect(15, 25, 150, 90), Rect(0, 0, 60, 40), clip, Color::White, 0, false, false);
        Road2D r2;
        r2.screen.DrawImageStretched(picture, Rect(15, 25, 150, 90), Rect(0, 0, 60, 40), clip, Color::White, 0, false);
        const auto a = r3.Read(), b = r2.Read();
        const Rect ba = Drawn(a), bb = Drawn(b);
        // Each edge of the box may be one pixel apart, and the mean difference must stay under 2.
        EXPECT_NEAR(ba.x, bb.x, 1);
        EXPECT_NEAR(ba.y, bb.y, 1);
        EXPECT_NEAR(ba.width, bb.width, 1);
        EXPECT_NEAR(ba.height, bb.height, 1);
        double mean = 0.0;
        MaxChannelDifference(a, b, &mean);
        EXPECT_LT(mean, 2.0);
    }
    {
        Road3D r3(*gl);
        r3.d3d.BltRotated(picture, 100.0f, 80.0f, clip, Color::White, 0, 0.5, 30.0f, 20.0f, Rect(0, 0, 60, 40));
        Road2D r2;
        r2.screen.DrawImageRotated(picture, 100.0f, 80.0f, Rect(0, 0, 60, 40), clip, Color::White, 0, 0.5, 30.0f,
                                   20.0f);
        const auto a = r3.Read(), b = r2.Read();
        // The pixels whose centres lie in the turned rectangle (centre (130, 100), half sides 30 x 20; pixel i
        // spans [i, i + 1)). The software road leaves out the rim it cannot sample fully, so it is no judge of
        // the box.
        const double c = std::cos(0.5), s = std::sin(0.5);
        // Half extents of the turned rectangle's bounding box: with cos 0.5 ≈ 0.8776 and sin 0.5 ≈
        // 0.4794, hx ≈ 35.92 and hy ≈ 31.93.
        const double hx = 30 * c + 20 * s, hy = 30 * s + 20 * c;
        // Subtracting 0.5 tests pixel centres. This gives left = ceil(93.58) = 94, right =
        // floor(165.42) = 165, top = ceil(67.57) = 68 and bottom = floor(131.43) = 131.
        const int left = static_cast<int>(std::ceil(130 - hx - 0.5));
        const int right = static_cast<int>(std::floor(130 + hx - 0.5));
        const int top = static_cast<int>(std::ceil(100 - hy - 0.5));
        const int bottom = static_cast<int>(std::floor(100 + hy - 0.5));
        const Rect ba = Drawn(a);
        EXPECT_NEAR(ba.x, left, 1);
        EXPECT_NEAR(ba.y, top, 1);
        EXPECT_NEAR(ba.x + ba.width - 1, right, 1);
        EXPECT_NEAR(ba.y + ba.height - 1, bottom, 1);
        double mean = 0.0;
        MaxChannelDifference(a, b, &mean);
        EXPECT_LT(mean, 2.0);
    }
}

TEST(D3DPixels, MaskWithATransparentLeftHalfChangesOnlyTheRightHalf) {
    GL_DEVICE_OR_SKIP(gl, kW, kH);
    MemoryImage picture(nullptr), mask(nullptr);
    Fill(picture, 64, 64, [](int, int) { return 0xFFFFFF00u; });
    // The mask's alpha is 0 for x below 32 and full from 32 on.
    Fill(mask, 64, 64, [](int x, int) { return x < 32 ? 0x00FFFFFFu : 0xFF000000u; });
    Road3D r3(*gl);
    const Plix::Matrix3x3 identity;
    const Rect all(0, 0, 64, 64);
    r3.d3d.BltTransformed(picture, nullptr, Color::White, 0, all, identity, false, 0, 0, &mask, all, all, identity);
    const auto px = r3.Read();
    // Every seventh row is checked across all 64 columns.
    for (int y = 0; y < 64; y += 7) {
        for (int x = 0; x < 64; ++x) {
            EXPECT_EQ(px[static_cast<size_t>(y) * kW + x] & 0xFFFFFFu, x < 32 ? kBackground & 0xFFFFFFu : 0xFFFF00u)
                << x << "," << y;
        }
    }
    // A width of 32 shows that columns 32 to 63 are the only ones drawn anywhere on the target.
    EXPECT_EQ(Drawn(px).width, 32);
}

TEST(D3DPixels, PictureUnderAStaticMaskIsTheSameInOneCellOrTwo) {
    GL_DEVICE_OR_SKIP(gl, kW, kH);
    // Content constant over 2 x 2 blocks: at half scale each screen pixel samples one block, whichever of its
    // texels a boundary rounding picks. Placed so that the seam between the two cells (source row 512) falls
    // on screen row 156, inside the mask.
    const auto picturePixel = [](int x, int y) {
        // For example, pixels (2, 0) and (3, 1) both fall in block 1, and each row of blocks holds
        // 512 of them.
        return 0xFF000000u | (Hash(static_cast<uint32_t>((y / 2) * 512 + x / 2)) & 0xFFFFFFu);
    };
    MemoryImage mask(nullptr);
    // Mask alpha rises from 0 at (0, 0) to 255 at (199, 149), where x + y = 348.
    Fill(mask, 200, 150, [](int x, int y) { return static_cast<uint32_t>((x + y) * 255 / 348) << 24; });
    Plix::Matrix3x3 half;
    half.Scale(0.5f, 0.5f);
    const Plix::Matrix3x3 identity;
    std::vector<uint32_t> frames[2];
    // The assertion below pins flags 8 to two cells and 9 to one; frames is indexed by flags - 8.
    for (int flags : {8, 9}) {
        MemoryImage picture(nullptr);
        Fill(picture, 1024, 768, picturePixel);
        picture.mImageFlags = flags;
        Road3D r3(*gl);
        r3.d3d.BltTransformed(picture, nullptr, Color::White, 0, Rect(0, 0, 1024, 768), half, false, 40, -100, &mask,
                              Rect(0, 0, 200, 150), Rect(60, 50, 200, 150), identity);
        ASSERT_EQ(picture.mTextureSet->mCells.size(), flags == 8 ? 2u : 1u);
        frames[flags - 8] = r3.Read();
    }
    EXPECT_EQ(MaxChannelDifference(frames[0], frames[1]), 0);
    // Requiring a wide drawn area keeps the equality from passing on two frames that are both
    // empty.
    EXPECT_GT(Drawn(frames[0]).width, 150);
}

TEST(D3DPixels, PrepareReuploadsChangedPixelsIntoTheSameTextures) {
    GL_DEVICE_OR_SKIP(gl, kW, kH);
    MemoryImage picture(nullptr);
    Fill(picture, 40, 30, [](int, int) { return 0xFF0000FFu; });
    Road3D r3(*gl);
    ASSERT_TRUE(r3.d3d.PrepareImage(picture));
    // The texture and the live count are taken after PrepareImage, before the pixels change.
    const plat::GLTextureId texture = picture.mTextureSet->mCells[0].texture;
    const size_t live = gl->textureCount();
    picture.GetBits()[0] = 0xFFFF0000u;
    picture.BitsChanged();
    r3.d3d.Blt(picture, 0, 0, Rect(0, 0, 40, 30), Color::White, 0, false);
    // The changed pixels must land in the same texture, with no new texture created.
    EXPECT_EQ(picture.mTextureSet->mCells[0].texture, texture);
    EXPECT_EQ(gl->textureCount(), live);
    const auto px = r3.Read();
    // Pixel 0 now shows the changed colour while pixel 1 keeps the original, so the new bits were
    // uploaded.
    EXPECT_EQ(px[0] & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(px[1] & 0xFFFFFFu, 0x0000FFu);
}

}  // namespace
