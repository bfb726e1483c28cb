// The capability test's decisions on the machine's real GL (llvmpipe on CI).
#include "graphics/d3d/d3d_tester.h"

#include <gtest/gtest.h>

#include "platform/gl/sdl_gl_device.h"
#include "tests/gl/gl_test_environment.h"

namespace {

using namespace Plix;

// Passes every call through, but draws with the wrong destination blend factor.
class WrongBlendDevice final : public plat::GLDevice {
public:
    // Takes ownership of the real device; every override except setRenderState forwards its
    // arguments and result to it unchanged.
    explicit WrongBlendDevice(std::unique_ptr<plat::GLDevice> inner) : in_(std::move(inner)) {}
    int32_t createRenderTarget(int32_t w, int32_t h) override { return in_->createRenderTarget(w, h); }
    int32_t renderTargetWidth() const override { return in_->renderTargetWidth(); }
    int32_t renderTargetHeight() const override { return in_->renderTargetHeight(); }
    int32_t setRenderTarget() override { return in_->setRenderTarget(); }
    plat::GLCaps getCaps() const override { return in_->getCaps(); }
    int32_t enumTextureFormats(const std::function<void(const plat::GLPixelFormat&)>& f) override {
        return in_->enumTextureFormats(f);
    }
    int32_t setViewport(const plat::GLViewport& v) override { return in_->setViewport(v); }
    int32_t clear(uint32_t c, float z, uint32_t s) override { return in_->clear(c, z, s); }
    int32_t beginScene() override { return in_->beginScene(); }
    int32_t endScene() override { return in_->endScene(); }
    // Only the destination blend factor is altered: InvSrcAlpha becomes One, and any other value
    // becomes InvSrcAlpha. A standard alpha blend therefore adds the source to the target instead
    // of mixing them, which the tester's alpha check should catch.
    int32_t setRenderState(uint32_t state, uint32_t value) override {
        if (state == plat::kRsDestBlend)
            value = value == plat::kBlendInvSrcAlpha ? plat::kBlendOne : plat::kBlendInvSrcAlpha;
        return in_->setRenderState(state, value);
    }
    int32_t setTextureStageState(uint32_t st, uint32_t s, uint32_t v) override { return in_->setTextureStageState(st, s, v); }
    int32_t createTexture(int32_t w, int32_t h, int f, plat::GLTextureId& out) override { return in_->createTexture(w, h, f, out); }
    int32_t lockTexture(plat::GLTextureId t, uint32_t f, plat::GLLockedRect& out) override { return in_->lockTexture(t, f, out); }
    int32_t unlockTexture(plat::GLTextureId t) override { return in_->unlockTexture(t); }
    void releaseTexture(plat::GLTextureId t) override { in_->releaseTexture(t); }
    int32_t setTexture(uint32_t s, plat::GLTextureId t) override { return in_->setTexture(s, t); }
    int32_t drawPrimitive(uint32_t p, uint32_t f, const void* v, uint32_t n) override { return in_->drawPrimitive(p, f, v, n); }
    int32_t readRenderTarget(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t* out) override {
        return in_->readRenderTarget(x, y, w, h, out);
    }

private:
    // Owned here, so destroying the wrapper also destroys the wrapped device.
    std::unique_ptr<plat::GLDevice> in_;
};

// Skips every test on a machine without a GL context.
class D3DTesterOnGL : public testing::Test {
protected:
    // The probe device is a temporary that is destroyed as soon as the check returns. A skip in
    // SetUp prevents the test body from running.
    void SetUp() override {
        std::string why;
        if (!gltest::makeDevice(8, 8, &why))
            GTEST_SKIP() << "no GL context on this machine: " << why;
    }
};

// A system platform whose only change is whether a software renderer may pass.
D3DTestPlatform SystemPlatform(bool allowSoftware) {
    D3DTestPlatform platform = D3DTestPlatform::MakeSystemPlatform();
    platform.allowSoftware = allowSoftware;
    return platform;
}

TEST_F(D3DTesterOnGL, SoftwareRendererIsRefusedWithoutTheOverride) {
    D3DTestPlatform platform = SystemPlatform(false);
    D3DTester tester(platform);
    // Runs the whole test with the override off.
    tester.Run(0);
    plat::AdapterInfo adapter;
    std::string error;
    // A second device from the same platform fills adapter, so the expected reason can name the
    // renderer the tester saw.
    ASSERT_TRUE(platform.createDevice(adapter, &error)) << error;
    if (adapter.isSoftware)
        EXPECT_EQ(tester.mFailureReason, "No hardware acceleration: " + adapter.renderer);
    else
        EXPECT_EQ(tester.mFailureReason, "");  // a real GPU passes on its own
    // In both branches the tester is expected to hold no device after Run.
    EXPECT_FALSE(tester.mDevice);
}

TEST_F(D3DTesterOnGL, AllRenderTestsPassCleanlyWithTheOverride) {
    D3DTester tester(SystemPlatform(true));
    // Points the tester at a folder that does not exist, so no card list can be read from it.
    tester.mListFolder = "/nonexistent";
    // RunChecks has to succeed before RunRenderTests, so an assertion stops the test here.
    ASSERT_TRUE(tester.RunChecks(0)) << tester.mFailureReason;
    EXPECT_TRUE(tester.RunRenderTests()) << tester.mFailureReason;
    EXPECT_EQ(tester.mFailureReason, "");
    EXPECT_EQ(tester.mWarning, "");
    tester.ReleaseObjects();
}

TEST_F(D3DTesterOnGL, A4R4G4B4TexturesPassToo) {
    D3DTester tester(SystemPlatform(true));
    tester.mListFolder = "/nonexistent";
    ASSERT_TRUE(tester.RunChecks(0)) << tester.mFailureReason;
    // Swap the test textures for 4444 ones, as a device without 8888 would get.
    gD3DTestTexture8888 = false;
    // Releases the old texture first, so the same id variable can take the new 64x64 4444 texture.
    tester.mDevice->releaseTexture(tester.mTexture1);
    ASSERT_EQ(tester.mDevice->createTexture(64, 64, plat::kTexFormatA4R4G4B4, tester.mTexture1), plat::kGLOk);
    EXPECT_TRUE(tester.RunRenderTests()) << tester.mFailureReason;
    EXPECT_EQ(tester.mFailureReason, "");
    gD3DTestTexture8888 = true;
}

TEST_F(D3DTesterOnGL, WrongBlendFactorFailsTheAlphaTest) {
    D3DTestPlatform platform = SystemPlatform(true);
    // Copies the real factory by value. The lambda below calls this copy, not
    // platform.createDevice, which it replaces and would otherwise call recursively.
    auto real = platform.createDevice;
    platform.createDevice = [real](plat::AdapterInfo& a, std::string* e) -> std::unique_ptr<plat::GLDevice> {
        auto d = real(a, e);
        // A null result from the real factory passes through without being wrapped.
        return d ? std::make_unique<WrongBlendDevice>(std::move(d)) : nullptr;
    };
    D3DTester tester(platform);
    tester.mListFolder = "/nonexistent";
    // Runs the full test, so the wrong blend factor reaches the tester's render checks.
    tester.Run(0);
    EXPECT_EQ(tester.mFailureReason, "Alpha blend Not Supported");
}

}  // namespace
