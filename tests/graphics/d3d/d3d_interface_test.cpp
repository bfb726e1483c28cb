/*
 * These tests run D3DInterface against the recording GL device. They check how Init turns the
 * device caps into the global texture limits, reads the texture formats, sets the viewport and
 * clears the target, and how pixel formats are classified and rebuilt. BeginDraw must start a
 * scene once, with default states, while later filter requests skip any state already set. The
 * final tests follow failures through gD3DDrawFailed, gD3DErrorText and the runtime-error callback
 * until a scene ends.
 */
#include "graphics/d3d/d3d_interface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/fakes/recording_gl_device.h"

namespace {

using namespace Plix;
using plat::RecordingGLDevice;

// Counts the recorded calls whose text starts with the prefix; rfind at position 0 only matches at
// the start.
size_t countCalls(const RecordingGLDevice& d, const std::string& prefix) {
    return size_t(std::count_if(d.calls.begin(), d.calls.end(),
                                [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

TEST(D3DInterface, CapsBecomeTextureLimits) {
    struct Case {
        uint32_t minW, minH, maxW, maxH, ratio;
        int expMinW, expMinH, expMaxW, expMaxH, expRatio;
    } const cases[] = {
        {0, 0, 0, 4096, 8, 64, 64, 64, 64, 1},          // no maximum reported: 64 x 64, ratio 1, whatever else
        {0, 0, 4096, 4096, 0, 1, 1, 2048, 2048, 65536},  // clamp, raise minimum, any ratio
        {8, 16, 1024, 512, 8, 8, 16, 1024, 512, 8},      // taken as given
    };
    // Each case gets a fresh device and interface, because Init writes the global texture limits.
    for (const Case& c : cases) {
        RecordingGLDevice device;
        // The second case: a maximum of 4096 is clamped to 2048, a minimum of 0 is raised to 1,
        // and a ratio of 0 is taken as 65536.
        device.caps = plat::GLCaps{c.minW, c.minH, c.maxW, c.maxH, c.ratio, 0};
        D3DInterface d3d;
        ASSERT_TRUE(d3d.Init(&device, 64, 48));
        EXPECT_EQ(gMinTextureWidth, c.expMinW);
        EXPECT_EQ(gMinTextureHeight, c.expMinH);
        EXPECT_EQ(gMaxTextureWidth, c.expMaxW);
        EXPECT_EQ(gMaxTextureHeight, c.expMaxH);
        EXPECT_EQ(gMaxTextureAspectRatio, c.expRatio);
    }
}

// Formats: P8 only counts with alpha palettes; a format matching no row adds nothing. The viewport is the
// render target's, and the target starts black.
TEST(D3DInterface, InitReadsFormatsViewportAndClears) {
    RecordingGLDevice device;
    plat::GLPixelFormat odd = plat::glPixelFormatOf(plat::kTexFormatA8R8G8B8);
    odd.redMask = 0xFF;  // a BGRA layout: no row of ours
    device.formats = {plat::glPixelFormatOf(plat::kTexFormatA8R8G8B8), plat::glPixelFormatOf(plat::kTexFormatP8), odd};
    D3DInterface d3d;
    ASSERT_TRUE(d3d.Init(&device, 64, 48));
    // The supported formats form a bit mask using the classification codes. Here only A8R8G8B8
    // (code 1) counts: P8 is dropped without the alpha-palette cap, and the BGRA-masked format
    // matches no row.
    EXPECT_EQ(gSupportedTextureFormats, 1);
    EXPECT_EQ(device.viewport.width, 64);
    EXPECT_EQ(device.viewport.height, 48);
    // The first texel of the render target after Init is opaque black.
    EXPECT_EQ(device.target[0], 0xFF000000u);

    device.caps.textureCaps = plat::kTextureCapsAlphaPalette;
    // InitDevice reads the formats again, and with the alpha-palette cap set, P8 adds bit 8.
    ASSERT_TRUE(d3d.InitDevice());
    EXPECT_EQ(gSupportedTextureFormats, 1 | 8);
    // Init without a device fails, and the error text names the step and the error.
    EXPECT_FALSE(d3d.Init(nullptr, 64, 48));
    EXPECT_EQ(gD3DErrorText, "Query DrawSurface: DDERR_NO3D");
}

TEST(PixelFormat, ClassifiesByTheTable) {
    struct Case {
        plat::GLPixelFormat format;
        int code;
    } const cases[] = {
        {{0x41, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 1},
        {{0x41, 16, 0x0F00, 0x00F0, 0x000F, 0xF000}, 2},
        {{0x40, 16, 0xF800, 0x07E0, 0x001F, 0}, 4},
        {{0x60, 8, 1, 2, 3, 4}, 8},                    // palettes: flags and depth only
        {{0x40, 16, 0x7C00, 0x03E0, 0x001F, 0}, 0},    // 555
        {{0x41, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000}, 0},
        {{0x41, 24, 0xFF0000, 0xFF00, 0xFF, 0}, 0},
    };
    // A format matching no row classifies as 0, as the 555 layout, the swapped 32-bit masks and
    // the 24-bit layout show.
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyPixelFormat(c.format), c.code) << c.format.rgbBitCount << " " << c.format.redMask;
    // Building a format from each code and classifying it gives that code back.
    for (int code : {1, 2, 4, 8}) {
        plat::GLPixelFormat f;
        MakePixelFormat(code, f);
        EXPECT_EQ(ClassifyPixelFormat(f), code);
    }
    plat::GLPixelFormat none;
    // Code 3 is not a single row, so MakePixelFormat leaves the format at zero depth.
    MakePixelFormat(3, none);
    EXPECT_EQ(none.rgbBitCount, 0u);
}

TEST(D3DInterface, BeginDrawStartsOneSceneWithDefaultStates) {
    RecordingGLDevice device;
    D3DInterface d3d;
    ASSERT_TRUE(d3d.Init(&device, 64, 48));
    bool minimized = true;
    // While the minimized callback returns true, BeginDraw fails before making any device call.
    d3d.mIsMinimized = [&] { return minimized; };
    device.clearLog();
    EXPECT_FALSE(d3d.BeginDraw());
    EXPECT_TRUE(device.calls.empty());

    minimized = false;
    ASSERT_TRUE(d3d.BeginDraw());
    // The render target is set first, then the scene begins, and the default blend, address, cull
    // and filter states follow.
    EXPECT_EQ(device.calls.front(), "setRenderTarget");
    EXPECT_EQ(device.calls[1], "beginScene");
    EXPECT_EQ(device.renderStates[plat::kRsSrcBlend], plat::kBlendSrcAlpha);
    EXPECT_EQ(device.renderStates[plat::kRsDestBlend], plat::kBlendInvSrcAlpha);
    EXPECT_EQ(device.stageStates[0][plat::kTssAddressU], plat::kAddressClamp);
    EXPECT_EQ(device.stageStates[1][plat::kTssAddressV], plat::kAddressBorder);
    EXPECT_EQ(device.renderStates[plat::kRsCullMode], plat::kCullNone);
    const size_t calls = device.calls.size();
    // Calling BeginDraw again inside a begun scene succeeds and issues no further calls.
    EXPECT_TRUE(d3d.BeginDraw());
    EXPECT_EQ(device.calls.size(), calls);

    // The scene starts with linear filters and knows it: asking for point filtering is not skipped, asking
    // twice for linear sets nothing.
    d3d.SetLinearFilter(true);
    EXPECT_EQ(device.calls.size(), calls);
    d3d.SetLinearFilter(false);
    EXPECT_EQ(device.stageStates[0][plat::kTssMinFilter], plat::kFilterPoint);
    EXPECT_EQ(countCalls(device, "setTextureStageState 0 17"), 2u);  // scene start + point
    d3d.SetLinearFilter(true);
    d3d.SetLinearFilter(true);
    EXPECT_EQ(countCalls(device, "setTextureStageState 0 17"), 3u);

    // Mode 1 switches the destination blend to additive, and mode 0 restores inverse source alpha.
    d3d.SetupDrawMode(1);
    EXPECT_EQ(device.renderStates[plat::kRsDestBlend], plat::kBlendOne);
    d3d.SetupDrawMode(0);
    EXPECT_EQ(device.renderStates[plat::kRsDestBlend], plat::kBlendInvSrcAlpha);
}

TEST(D3DInterface, FailedRenderTargetOnlySetsTheDrawFailedFlag) {
    RecordingGLDevice device;
    D3DInterface d3d;
    std::string stored;
    // The callback captures any text the interface writes as a runtime error.
    d3d.mWriteRuntimeError = [&](const std::string& t) { stored = t; };
    ASSERT_TRUE(d3d.Init(&device, 8, 8));
    device.failures["setRenderTarget"] = plat::kGLErrInvalidDevice;
    // A failed render target only raises gD3DDrawFailed: no error text is set, nothing is written,
    // and no scene begins. The next successful BeginDraw lowers the flag again.
    EXPECT_FALSE(d3d.BeginDraw());
    EXPECT_TRUE(gD3DDrawFailed);
    EXPECT_TRUE(gD3DErrorText.empty());
    EXPECT_TRUE(stored.empty());
    EXPECT_EQ(countCalls(device, "beginScene"), 0u);
    device.failures.clear();
    EXPECT_TRUE(d3d.BeginDraw());
    EXPECT_FALSE(gD3DDrawFailed);
}

// A failed step keeps its text (and the setting) until a scene ends; Flush without a scene keeps it.
TEST(D3DInterface, CheckResultKeepsTheTextUntilTheSceneEnds) {
    RecordingGLDevice device;
    D3DInterface d3d;
    std::string stored;
    d3d.mWriteRuntimeError = [&](const std::string& t) { stored = t; };
    ASSERT_TRUE(d3d.Init(&device, 8, 8));
    // CheckResult returns true when the result is a failure and false for 0. On failure it sets
    // the text to "step: error name" and passes it to the runtime-error callback.
    EXPECT_FALSE(d3d.CheckResult(0, "fine"));
    EXPECT_TRUE(gD3DErrorText.empty());
    EXPECT_TRUE(d3d.CheckResult(plat::kGLErrInvalidParams, "DrawPrimitive (Tri) 1"));
    EXPECT_EQ(gD3DErrorText, "DrawPrimitive (Tri) 1: DDERR_INVALIDPARAMS");
    EXPECT_EQ(stored, gD3DErrorText);
    // Flush with no begun scene issues no endScene and leaves the text as it was.
    d3d.Flush();
    EXPECT_EQ(gD3DErrorText, "DrawPrimitive (Tri) 1: DDERR_INVALIDPARAMS");
    EXPECT_EQ(countCalls(device, "endScene"), 0u);
    ASSERT_TRUE(d3d.BeginDraw());
    // Flush inside a scene ends it and clears the error text; the text already written through the
    // callback is kept.
    d3d.Flush();
    EXPECT_TRUE(gD3DErrorText.empty());
    EXPECT_EQ(stored, "DrawPrimitive (Tri) 1: DDERR_INVALIDPARAMS");
    EXPECT_FALSE(d3d.IsSceneBegun());
}

}  // namespace
