/*
 * Binds drawing to a graphics device and holds the state shared by all drawing. Init takes the
 * device from a display or from the caller; InitDevice then reads its capabilities into the global
 * texture limits and format mask. BeginDraw starts a scene lazily and sets fixed blend and sampler
 * states, which last until Flush ends the scene. SetupDrawMode and SetLinearFilter adjust those
 * states per draw, and CheckResult turns a negative result into error text. Cleanup flushes,
 * strips every registered image of its texture set, and drops the device.
 */
#include "graphics/d3d/d3d_interface.h"

#include <algorithm>

#include "framework/app/plix_app_base.h"
#include "graphics/display/dd_interface.h"
#include "graphics/display/dx_result_names.h"
#include "graphics/software/memory_image.h"

namespace Plix {

// These defaults, 64 square with aspect 1, are also what InitDevice falls back to when the device
// reports a maximum width of 0.
int gMinTextureWidth = 64;
int gMinTextureHeight = 64;
int gMaxTextureWidth = 64;
int gMaxTextureHeight = 64;
int gMaxTextureAspectRatio = 1;
int gSupportedTextureFormats = 0;
bool gLinearFilter = false;
bool gD3DDrawFailed = false;
std::string gD3DErrorText;

// This hook stays empty until the first PrepareImage installs one; Cleanup then only detaches
// sets.
std::function<void(MemoryImage*)> D3DInterface::sDestroyTextureSet;

D3DInterface::D3DInterface() {
    gMinTextureWidth = 64;
    gMinTextureHeight = 64;
    gMaxTextureWidth = 64;
    gMaxTextureHeight = 64;
    gMaxTextureAspectRatio = 1;
}

D3DInterface::~D3DInterface() { Cleanup(); }

bool D3DInterface::Init(DDInterface* display) {
    gD3DErrorText.clear();
    mDisplay = display;
    if (display) {
        if (PlixAppBase* app = display->GetApp()) {
            // The callbacks capture the app pointer, so the app must outlive this object.
            mIsMinimized = [app] { return app->mMinimized; };
            mWriteRuntimeError = [app](const std::string& text) { app->RegistryWriteString("Test3D\\RuntimeError", text); };
        }
    }
    mDevice = display ? display->GetGLDevice() : nullptr;
    // CheckResult returns true on failure, so a missing device records the kGLErrNo3D text and
    // Init fails.
    if (CheckResult(mDevice ? plat::kGLOk : plat::kGLErrNo3D, "Query DrawSurface"))
        return false;
    return InitDevice();
}

bool D3DInterface::Init(plat::GLDevice* device, int width, int height) {
    gD3DErrorText.clear();
    mDevice = device;
    if (CheckResult(device ? plat::kGLOk : plat::kGLErrNo3D, "Query DrawSurface"))
        return false;
    // A new render target is created only when the size differs from the one requested.
    if (device->renderTargetWidth() != width || device->renderTargetHeight() != height) {
        if (CheckResult(device->createRenderTarget(width, height), "CreateDevice IID_IDirect3DHALDevice"))
            return false;
    }
    return InitDevice();
}

bool D3DInterface::InitDevice() {
    if (!mDevice)
        return false;
    const plat::GLCaps caps = mDevice->getCaps();
    // Capabilities are unsigned, so each is capped at 2^30 before becoming int to stay positive.
    // For example, 0xFFFFFFFF becomes 1073741824, and the maximum width is later cut to 2048.
    gMinTextureWidth = int(std::min<uint32_t>(caps.minTextureWidth, 1u << 30));
    gMinTextureHeight = int(std::min<uint32_t>(caps.minTextureHeight, 1u << 30));
    gMaxTextureWidth = int(std::min<uint32_t>(caps.maxTextureWidth, 1u << 30));
    gMaxTextureHeight = int(std::min<uint32_t>(caps.maxTextureHeight, 1u << 30));
    gMaxTextureAspectRatio = int(std::min<uint32_t>(caps.maxTextureAspectRatio, 1u << 30));
    gLinearFilter = false;
    // A maximum width of 0 is treated as no usable limits, and the 64-square fallback is used. An
    // aspect ratio of 0 is taken as 65536.
    if (gMaxTextureWidth != 0) {
        gMaxTextureWidth = std::min(gMaxTextureWidth, 2048);
        gMaxTextureHeight = std::min(gMaxTextureHeight, 2048);
        gMinTextureWidth = std::max(gMinTextureWidth, 1);
        gMinTextureHeight = std::max(gMinTextureHeight, 1);
        if (gMaxTextureAspectRatio == 0)
            gMaxTextureAspectRatio = 65536;
    } else {
        gMinTextureWidth = gMinTextureHeight = gMaxTextureWidth = gMaxTextureHeight = 64;
        gMaxTextureAspectRatio = 1;
    }
    // A maximum below the minimum (a device reporting nonsense) would leave no size to choose.
    gMaxTextureHeight = std::max(gMaxTextureHeight, gMinTextureHeight);
    gMaxTextureWidth = std::max(gMaxTextureWidth, gMinTextureWidth);

    gSupportedTextureFormats = 0;
    mDevice->enumTextureFormats([](const plat::GLPixelFormat& f) { gSupportedTextureFormats |= ClassifyPixelFormat(f); });
    // Palettised textures count as supported only when the device can take an alpha palette.
    if ((caps.textureCaps & plat::kTextureCapsAlphaPalette) == 0)
        gSupportedTextureFormats &= ~plat::kTexFormatP8;

    UpdateViewport();
    mDevice->clear(0xFF000000u, 1.0f, 0);
    return true;
}

void D3DInterface::UpdateViewport() {
    if (!mDevice)
        return;
    // The render target's size, not the window's: the window may be letterboxed or of another size.
    mViewport = plat::GLViewport{0, 0, mDevice->renderTargetWidth(), mDevice->renderTargetHeight(), 0.0f, 1.0f};
    mDevice->setViewport(mViewport);
}

bool D3DInterface::BeginDraw() {
    // The minimized test comes first, so nothing draws while minimized even inside an open scene.
    if (mIsMinimized && mIsMinimized())
        return false;
    if (mSceneBegun)
        return true;
    if (!mDevice)
        return false;
    if (mDevice->setRenderTarget() < 0) {
        // gD3DDrawFailed records whether the last attempt to begin a scene could not get the
        // render target.
        gD3DDrawFailed = true;
        return false;
    }
    gD3DDrawFailed = false;
    plat::GLDevice& d = *mDevice;
    d.beginScene();
    d.setRenderState(plat::kRsAlphaBlendEnable, 1);
    d.setRenderState(plat::kRsSrcBlend, plat::kBlendSrcAlpha);
    d.setRenderState(plat::kRsDestBlend, plat::kBlendInvSrcAlpha);
    d.setRenderState(plat::kRsLighting, 0);
    for (uint32_t stage = 0; stage < 2; ++stage) {
        d.setTextureStageState(stage, plat::kTssMinFilter, plat::kFilterLinear);
        d.setTextureStageState(stage, plat::kTssMagFilter, plat::kFilterLinear);
        d.setTextureStageState(stage, plat::kTssMipFilter, 2);
        d.setTextureStageState(stage, plat::kTssAlphaOp, plat::kTopModulate);
        // Stage 0 clamps at its edges, while stage 1 reads border colour 0 outside its texture.
        const uint32_t address = stage == 0 ? plat::kAddressClamp : plat::kAddressBorder;
        d.setTextureStageState(stage, plat::kTssAddressU, address);
        d.setTextureStageState(stage, plat::kTssAddressV, address);
        d.setTextureStageState(stage, plat::kTssBorderColor, 0);
    }
    d.setRenderState(plat::kRsDitherEnable, 0);
    d.setRenderState(plat::kRsSpecularEnable, 0);
    d.setRenderState(plat::kRsZWriteEnable, 0);
    d.setRenderState(plat::kRsZEnable, 0);
    d.setRenderState(plat::kRsCullMode, plat::kCullNone);
    // The filters were just set to linear: record that, so that a later request for point filtering is not
    // skipped as "unchanged".
    gLinearFilter = true;
    mSceneBegun = true;
    return true;
}

void D3DInterface::SetupDrawMode(int drawMode) {
    if (!mDevice)
        return;
    mDevice->setRenderState(plat::kRsSrcBlend, plat::kBlendSrcAlpha);
    // Mode 0 blends by alpha; any other mode adds the source onto the target.
    mDevice->setRenderState(plat::kRsDestBlend, drawMode == 0 ? plat::kBlendInvSrcAlpha : plat::kBlendOne);
}

void D3DInterface::SetLinearFilter(bool linear) {
    // The cached state lives in a global, shared by every D3DInterface object. Only stage 0 is
    // changed here.
    if (linear == gLinearFilter || !mDevice)
        return;
    const uint32_t v = linear ? plat::kFilterLinear : plat::kFilterPoint;
    const char* step = linear ? "SetTextureStageState LINEAR" : "SetTextureStageState Point";
    CheckResult(mDevice->setTextureStageState(0, plat::kTssMinFilter, v), step);
    CheckResult(mDevice->setTextureStageState(0, plat::kTssMagFilter, v), step);
    CheckResult(mDevice->setTextureStageState(0, plat::kTssMipFilter, v), step);
    mDevice->setTextureStageState(0, plat::kTssTexCoordIndex, 0);
    gLinearFilter = linear;
}

void D3DInterface::Flush() {
    if (!mSceneBegun)
        return;
    // After this, the next BeginDraw starts a new scene and sets every state again.
    if (mDevice)
        mDevice->endScene();
    mSceneBegun = false;
    gD3DErrorText.clear();
}

void D3DInterface::Cleanup() {
    Flush();
    // Flush has already ended the scene, and each image's set is destroyed through the hook
    // without unregistering. The set itself is then cleared, and the null device makes BeginDraw
    // fail afterwards.
    for (MemoryImage* image : mImageSet) {
        if (sDestroyTextureSet)
            sDestroyTextureSet(image);
        else
            image->mTextureSet = nullptr;
    }
    mImageSet.clear();
    mDevice = nullptr;
}

bool D3DInterface::CheckResult(int32_t result, const char* step) {
    if (result >= 0)
        return false;
    // The text reads step, then ": ", then the error name, and it stays set until the next Flush
    // or Init.
    gD3DErrorText = std::string(step ? step : "") + ": " + GetDirectXErrorString(result);
    if (mWriteRuntimeError)
        mWriteRuntimeError(gD3DErrorText);
    return true;
}

}  // namespace Plix
