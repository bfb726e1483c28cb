/*
 * Drives SdlGLDevice directly on a hidden offscreen window. It checks adapter and capability
 * reporting, exact pixel coverage and top-down read-back, upload of each texture format, two-stage
 * texture combining, rejection of bad arguments, and texture releases made from another thread.
 * Each test makes its own device through GL_DEVICE_OR_SKIP and skips when the machine has no GL
 * context. Drawing follows one order: setRenderTarget, clear, beginScene, the render and texture
 * stage states, drawPrimitive, endScene, then a read-back of the render target.
 */
#include "platform/gl/sdl_gl_device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "tests/gl/gl_test_environment.h"

namespace {

using namespace plat;

// Builds a pre-transformed vertex with z 0 and rhw 1; the field after diffuse is always 0, and the
// texture coordinates default to 0.
GLVertexTex1 vertex(float x, float y, uint32_t diffuse, float u = 0, float v = 0) {
    return GLVertexTex1{x, y, 0.0f, 1.0f, diffuse, 0, u, v};
}

// The buffer is sized in size_t, one word per pixel, row-major. EXPECT rather than ASSERT lets the
// buffer be returned even when the read fails.
std::vector<uint32_t> readAll(SdlGLDevice& d) {
    std::vector<uint32_t> px(size_t(d.renderTargetWidth()) * size_t(d.renderTargetHeight()));
    EXPECT_EQ(d.readRenderTarget(0, 0, d.renderTargetWidth(), d.renderTargetHeight(), px.data()), kGLOk);
    return px;
}

TEST(SdlGLDevice, ReportsAdapterAndCaps) {
    GL_DEVICE_OR_SKIP(d, 32, 32);
    EXPECT_FALSE(d->adapterInfo().renderer.empty());
    EXPECT_FALSE(d->adapterInfo().version.empty());
    GLCaps caps = d->getCaps();
    EXPECT_EQ(caps.minTextureWidth, 1u);
    EXPECT_GE(caps.maxTextureWidth, 2048u);
    // The device is expected not to report the alpha-palette texture capability.
    EXPECT_EQ(caps.textureCaps & kTextureCapsAlphaPalette, 0u);
    std::vector<uint32_t> bits;
    d->enumTextureFormats([&](const GLPixelFormat& f) { bits.push_back(f.rgbBitCount); });
    ASSERT_GE(bits.size(), 2u);
    // Formats are expected in order of preference, with the 32-bit format first.
    EXPECT_EQ(bits[0], 32u);
}

// A strip over (9.5,19.5)-(14.5,22.5) covers exactly columns 10..14 and rows 20..22: whole coordinates are
// pixel centres. Read-back comes top row first.
TEST(SdlGLDevice, FillCoversExactPixelsAndReadsBackTopDown) {
    GL_DEVICE_OR_SKIP(d, 32, 32);
    ASSERT_EQ(d->setRenderTarget(), kGLOk);
    // An opaque black clear leaves 0 in the low 24 bits wherever the strip does not draw.
    d->clear(0xFF000000u, 1.0f, 0);
    ASSERT_EQ(d->beginScene(), kGLOk);
    // With blending off, the red source replaces the target outright.
    d->setRenderState(kRsAlphaBlendEnable, 0);
    const uint32_t red = 0xFFFF0000u;
    GLVertexTex1 strip[] = {vertex(9.5f, 19.5f, red), vertex(9.5f, 22.5f, red), vertex(14.5f, 19.5f, red),
                            vertex(14.5f, 22.5f, red)};
    ASSERT_EQ(d->drawPrimitive(kPrimTriangleStrip, kFvfTex1, strip, 4), kGLOk);
    d->endScene();
    std::vector<uint32_t> px = readAll(*d);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // x runs from 9.5 to 14.5, which covers the centres 10 to 14, and y runs from 19.5 to
            // 22.5, which covers rows 20, 21 and 22, so the strip fills 15 pixels.
            const bool inside = x >= 10 && x <= 14 && y >= 20 && y <= 22;
            ASSERT_EQ(px[size_t(y) * 32 + size_t(x)] & 0xFFFFFFu, inside ? 0xFF0000u : 0u) << x << "," << y;
        }
    uint32_t one = 0;
    ASSERT_EQ(d->readRenderTarget(10, 20, 1, 1, &one), kGLOk);
    // A one-pixel read returns the full colour, alpha included.
    EXPECT_EQ(one, red);
    // A 5x5 rectangle at (30,30) runs past the 32x32 target, so the read is refused.
    EXPECT_EQ(d->readRenderTarget(30, 30, 5, 5, &one), kGLErrInvalidParams);
}

// Textures of each format upload from their CPU copies; point sampling at texel centres reproduces them
// (565 comes back opaque, 4444 keeps each channel's top four bits).
TEST(SdlGLDevice, TexturesDrawTheirCopiesInEveryFormat) {
    GL_DEVICE_OR_SKIP(d, 8, 8);
    struct Case {
        int format;
        uint32_t texel;      // as stored in the copy
        uint32_t expected;   // on the target after an opaque copy
    };
    // 4444 0xF5A3 splits into A=F, R=5, G=A, B=3, and each nibble is repeated to give 0xFF55AA33.
    // 565 0xF800 has all five red bits set and no green or blue, giving 0xFFFF0000 once alpha is
    // made opaque.
    const Case cases[] = {
        {kTexFormatA8R8G8B8, 0xFF123456u, 0xFF123456u},
        {kTexFormatA4R4G4B4, 0xF5A3u, 0xFF55AA33u},
        {kTexFormatR5G6B5, 0xF800u, 0xFFFF0000u},
    };
    for (const Case& c : cases) {
        GLTextureId tex = 0;
        ASSERT_EQ(d->createTexture(2, 2, c.format, tex), kGLOk) << c.format;
        GLLockedRect lr;
        ASSERT_EQ(d->lockTexture(tex, kLockWriteOnly, lr), kGLOk);
        for (int i = 0; i < 4; ++i) {
            // Picks 32-bit or 16-bit stores from the format's texel size and fills all four texels
            // of the 2x2 texture.
            if (glTexelBytes(c.format) == 4)
                static_cast<uint32_t*>(lr.bits)[i] = c.texel;
            else
                static_cast<uint16_t*>(lr.bits)[i] = uint16_t(c.texel);
        }
        ASSERT_EQ(d->unlockTexture(tex), kGLOk);
        ASSERT_EQ(d->setRenderTarget(), kGLOk);
        d->clear(0xFF000000u, 1, 0);
        d->beginScene();
        d->setRenderState(kRsAlphaBlendEnable, 0);
        d->setTextureStageState(0, kTssMinFilter, kFilterPoint);
        d->setTextureStageState(0, kTssMagFilter, kFilterPoint);
        d->setTexture(0, tex);
        const uint32_t white = 0xFFFFFFFFu;
        // Edges at -0.5 and 7.5 cover every pixel centre of the 8x8 target. With u and v running
        // from 0 to 1, each texel covers 4x4 pixels, and point filtering returns it exactly.
        GLVertexTex1 quad[] = {vertex(-0.5f, -0.5f, white, 0, 0), vertex(-0.5f, 7.5f, white, 0, 1),
                               vertex(7.5f, -0.5f, white, 1, 0), vertex(7.5f, 7.5f, white, 1, 1)};
        ASSERT_EQ(d->drawPrimitive(kPrimTriangleStrip, kFvfTex1, quad, 4), kGLOk);
        d->endScene();
        // Unbinds stage 0 before the texture is released below.
        d->setTexture(0, 0);
        std::vector<uint32_t> px = readAll(*d);
        // Checks pixel 0, the top-left, and pixel 63, the bottom-right, which come from opposite
        // texels.
        EXPECT_EQ(px[0], c.expected) << "format " << c.format;
        EXPECT_EQ(px[63], c.expected) << "format " << c.format;
        d->releaseTexture(tex);
    }
}

// Two stages: image (set 1) modulated by diffuse, alpha from diffuse x mask (stage 0, set 0) x image.
TEST(SdlGLDevice, MaskedTwoStageBlendsByMaskAlpha) {
    GL_DEVICE_OR_SKIP(d, 4, 1);
    GLTextureId mask = 0, image = 0;
    ASSERT_EQ(d->createTexture(4, 1, kTexFormatA8R8G8B8, mask), kGLOk);
    ASSERT_EQ(d->createTexture(4, 1, kTexFormatA8R8G8B8, image), kGLOk);
    GLLockedRect lr;
    d->lockTexture(mask, 0, lr);
    // The first two mask texels have alpha 0 and the last two have alpha FF.
    const uint32_t maskTexels[4] = {0x00000000u, 0x00000000u, 0xFF000000u, 0xFF000000u};
    std::memcpy(lr.bits, maskTexels, sizeof maskTexels);
    d->unlockTexture(mask);
    d->lockTexture(image, 0, lr);
    for (int i = 0; i < 4; ++i)
        static_cast<uint32_t*>(lr.bits)[i] = 0xFF00FF00u;
    d->unlockTexture(image);

    d->setRenderTarget();
    // The blue clear is what shows through wherever the drawn alpha is 0.
    d->clear(0xFF0000FFu, 1, 0);
    d->beginScene();
    d->setRenderState(kRsAlphaBlendEnable, 1);
    d->setRenderState(kRsSrcBlend, kBlendSrcAlpha);
    // The result is source times alpha plus target times one minus alpha.
    d->setRenderState(kRsDestBlend, kBlendInvSrcAlpha);
    for (uint32_t s = 0; s < 2; ++s) {
        d->setTextureStageState(s, kTssMinFilter, kFilterPoint);
        d->setTextureStageState(s, kTssMagFilter, kFilterPoint);
    }
    d->setTexture(0, mask);
    // Stage 0 passes the white diffuse colour through as colour and modulates alpha with the mask.
    d->setTextureStageState(0, kTssColorOp, kTopSelectArg2);
    d->setTextureStageState(0, kTssColorArg2, kTaDiffuse);
    d->setTextureStageState(0, kTssAlphaOp, kTopModulate);
    d->setTextureStageState(0, kTssTexCoordIndex, 0);
    d->setTexture(1, image);
    d->setTextureStageState(1, kTssColorOp, kTopModulate);
    d->setTextureStageState(1, kTssColorArg1, kTaTexture);
    d->setTextureStageState(1, kTssColorArg2, kTaCurrent);
    d->setTextureStageState(1, kTssAlphaOp, kTopModulate);
    d->setTextureStageState(1, kTssAlphaArg1, kTaTexture);
    d->setTextureStageState(1, kTssAlphaArg2, kTaCurrent);
    // Stage 1 samples with the second coordinate set and multiplies the green image into both
    // colour and alpha.
    d->setTextureStageState(1, kTssTexCoordIndex, 1);
    const uint32_t white = 0xFFFFFFFFu;
    // Both coordinate pairs run from 0 to 1 across x, so each pixel samples one texel of the mask
    // and one of the image.
    GLVertexTex2 quad[] = {{-0.5f, -0.5f, 0, 1, white, 0, 0, 0, 0}, {-0.5f, 0.5f, 0, 1, white, 0, 1, 0, 1},
                           {3.5f, -0.5f, 0, 1, white, 1, 0, 1, 0}, {3.5f, 0.5f, 0, 1, white, 1, 1, 1, 1}};
    ASSERT_EQ(d->drawPrimitive(kPrimTriangleStrip, kFvfTex2, quad, 4), kGLOk);
    d->endScene();
    std::vector<uint32_t> px = readAll(*d);
    // Pixels 0 and 1 have mask alpha 0, so the blend leaves the blue clear. Pixels 2 and 3 have
    // alpha 1 and take green times white.
    EXPECT_EQ(px[0] & 0xFFFFFFu, 0x0000FFu);
    EXPECT_EQ(px[1] & 0xFFFFFFu, 0x0000FFu);
    EXPECT_EQ(px[2] & 0xFFFFFFu, 0x00FF00u);
    EXPECT_EQ(px[3] & 0xFFFFFFu, 0x00FF00u);
}

TEST(SdlGLDevice, RejectsBadArguments) {
    GL_DEVICE_OR_SKIP(d, 8, 8);
    GLTextureId tex = 0;
    // A zero width is rejected as a bad size before any texture is created.
    EXPECT_EQ(d->createTexture(0, 4, kTexFormatA8R8G8B8, tex), kGLErrTextureBadSize);
    EXPECT_EQ(d->createTexture(4, 4, kTexFormatP8, tex), kGLErrTextureCreateFailed);
    // On failure the id is left at 0.
    EXPECT_EQ(tex, 0u);
    GLVertexTex1 v[3] = {};
    // This vertex format value is not supported, so the draw is rejected.
    EXPECT_EQ(d->drawPrimitive(kPrimTriangleList, 0x142, v, 3), kGLErrInvalidVertexType);
    EXPECT_EQ(d->drawPrimitive(1, kFvfTex1, v, 3), kGLErrInvalidPrimitiveType);
    // 999 was never created, so binding, locking and unlocking it each return their own error.
    EXPECT_EQ(d->setTexture(0, 999), kGLErrInvalidParams);
    GLLockedRect lr;
    EXPECT_EQ(d->lockTexture(999, 0, lr), kGLErrTextureLockFailed);
    EXPECT_EQ(d->unlockTexture(999), kGLErrTextureNotLocked);
}

}  // namespace

namespace {

// Releases from another thread are queued and deleted by the next call on the device's own thread; releases
// on the device's thread take effect at once.
TEST(SdlGLDevice, ReleasesFromOtherThreadsWaitForTheOwnerThread) {
    GL_DEVICE_OR_SKIP(d, 8, 8);
    // 64 textures are made on the owner thread, which holds the GL context.
    std::vector<GLTextureId> ids(64);
    for (GLTextureId& id : ids)
        ASSERT_EQ(d->createTexture(4, 4, kTexFormatA8R8G8B8, id), kGLOk);
    // Releases the 32 textures at even indices from a second thread while the owner keeps working.
    std::thread loader([&] {
        for (size_t i = 0; i < ids.size(); i += 2)
            d->releaseTexture(ids[i]);
    });
    // The owner keeps drawing meanwhile; each call may drain what has been queued so far.
    for (int i = 0; i < 20; ++i) {
        GLTextureId extra = 0;
        ASSERT_EQ(d->createTexture(2, 2, kTexFormatA4R4G4B4, extra), kGLOk);
        // This release is on the owner thread, so it takes effect at once and the extra textures
        // never add to the count.
        d->releaseTexture(extra);
    }
    loader.join();
    // Some of the cross-thread releases may still be queued, so at least 32 textures remain.
    EXPECT_GE(d->textureCount(), ids.size() / 2);
    // An explicit drain deletes whatever is still queued, leaving exactly the 32 odd-indexed
    // textures.
    d->deleteQueuedTextures();
    EXPECT_EQ(d->textureCount(), ids.size() / 2);
    // ids[0] was released from the loader thread and is now unknown; ids[1] was never released.
    EXPECT_EQ(d->setTexture(0, ids[0]), kGLErrInvalidParams);
    EXPECT_EQ(d->setTexture(0, ids[1]), kGLOk);
}

}  // namespace
