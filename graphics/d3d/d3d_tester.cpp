/*
 * Decides whether the graphics device can run the renderer. It first checks the adapter, video
 * memory, the card lists and the texture formats, then draws 64x64 textured tiles on a 100x100
 * hidden target under four blend setups and one clipped draw, reading the pixels back after each.
 * D3DTester either runs these inline (RunChecks, then RunRenderTests, then releasing the device)
 * or, when the platform supplies startElsewhere, hands the work to a D3DTestUnderWay and copies
 * its result in through TakeVerdict. The outcome is kept as one failure reason and one warning; a
 * later warning replaces an earlier one. gD3DTestTexture8888 is written by the format check and by
 * TakeVerdict, and read by DrawTile and Verdict.
 */
#include "graphics/d3d/d3d_tester.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "framework/text/string_convert.h"
#include "framework/text/string_search.h"
#include "graphics/d3d/pixel_format.h"
#include "graphics/display/dx_result_names.h"
#include "platform/files/file_io.h"

namespace Plix {

// Stays true until a format check or a copied verdict sets it.
bool gD3DTestTexture8888 = true;

namespace {

constexpr int kTargetSize = 100;
// The texture size, and also the step between tiles; DrawTile divides vertex coordinates by 64 so
// each tile maps to texture coordinates 0..1.
constexpr int kTile = 64;

}  // namespace

// --- D3DTestImage

void D3DTestImage::Resize(int width, int height) {
    mPixels.clear();
    mWidth = mHeight = 0;
    // A zero or negative dimension leaves the image empty, with both sizes set to 0.
    if (width > 0 && height > 0) {
        mPixels.resize(size_t(width) * size_t(height));
        mWidth = width;
        mHeight = height;
    }
}

void D3DTestImage::FillRect(int x, int y, int width, int height, uint32_t color) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + width, mWidth), y1 = std::min(y + height, mHeight);
    // The rectangle is clamped to the image: x=-2 with width 64 fills columns 0..61. std::max
    // stops the fill end from falling before its start when the rectangle lies wholly outside.
    for (int row = y0; row < y1; ++row)
        std::fill(Row(row) + x0, Row(row) + std::max(x0, x1), color);
}

void D3DTestImage::FillStripes() {
    // Odd columns are opaque white and even columns opaque black; ClipTest relies on this pattern.
    for (int y = 0; y < mHeight; ++y)
        for (int x = 0; x < mWidth; ++x)
            Row(y)[x] = (x & 1) ? 0xFFFFFFFFu : 0xFF000000u;
}

// --- platform

D3DTestPlatform D3DTestPlatform::ForDisplayDevice(plat::DisplayDevice& display) {
    D3DTestPlatform p;
    // display is captured by reference, so it must outlive the returned platform.
    p.createDevice = [&display](plat::AdapterInfo& adapter, std::string* error) -> std::unique_ptr<plat::GLDevice> {
        // The hidden device is created at the size of the test render target.
        auto device = display.createHiddenGLDevice(kTargetSize, kTargetSize, error);
        if (!device)
            return nullptr;
        adapter = device->adapterInfo();
        return device;
    };
    p.desktopMode = [&display] { return display.desktopMode(); };
    const char* allow = std::getenv("QUILLORY_ALLOW_SOFTWARE_GL");
    // Software renderers are accepted only when the variable is exactly "1".
    p.allowSoftware = allow && std::strcmp(allow, "1") == 0;
    return p;
}

// --- D3DTester

D3DTester::D3DTester(D3DTestPlatform platform) : mPlatform(std::move(platform)) {}

D3DTester::~D3DTester() { ReleaseObjects(); }

void D3DTester::SetVideoMemoryLimits(int minimumMB, int recommendedMB) {
    mMinVideoMemory = minimumMB;
    mRecommendedVideoMemory = recommendedMB;
}

// Returns false so that a check can end with "return SetFailure(...)"; SetWarning below returns
// true for the same reason.
bool D3DTester::SetFailure(const std::string& text) {
    mFailureReason = text;
    return false;
}

bool D3DTester::SetWarning(const std::string& text) {
    mWarning = text;
    return true;
}

void D3DTester::ThrowOnDXError(int32_t result, const std::string& step) {
    // A negative result counts as a failure. The exception is caught by RunChecks, BlendTest or
    // ClipTest and becomes the failure reason.
    if (result < 0)
        throw TestException{"DXError - " + step + ": " + GetDirectXErrorString(result)};
}

void D3DTester::ReleaseObjects() {
    // Textures are released only while a device exists; the ids are zeroed in either case.
    if (mDevice) {
        mDevice->releaseTexture(mTexture1);
        mDevice->releaseTexture(mTexture2);
    }
    mTexture1 = mTexture2 = 0;
    mDevice.reset();
}

D3DTestVerdict D3DTester::Verdict() const {
    return {mFailureReason, mWarning, mDescription, mDriverFile, mDriverYear, gD3DTestTexture8888};
}

void D3DTester::TakeVerdict(const D3DTestVerdict& verdict) {
    mFailureReason = verdict.failureReason;
    mWarning = verdict.warning;
    mDescription = verdict.description;
    mDriverFile = verdict.driverFile;
    mDriverYear = verdict.driverYear;
    // The driver counts as unknown whenever the verdict carries no driver file.
    mDriverUnknown = verdict.driverFile.empty();
    gD3DTestTexture8888 = verdict.texture8888;
}

void D3DTester::Run(uint32_t window) {
    // Start returns at once when the work runs elsewhere; Run then blocks until that verdict
    // arrives.
    Start(window);
    if (mUnderWay) {
        TakeVerdict(mUnderWay->Wait());
        mUnderWay.reset();
    }
}

void D3DTester::Start(uint32_t window) {
    if (mPlatform.startElsewhere) {
        // Any device left from an earlier inline run is released, because no device is used here.
        ReleaseObjects();
        mUnderWay = mPlatform.startElsewhere(mMinVideoMemory, mRecommendedVideoMemory);
        if (!mUnderWay)
            SetFailure("3-D test not started");
        // Polled immediately, so a result that is already available is taken without waiting.
        TakeIfDone();
        return;
    }
    // The render tests run only after every check has passed; the device is released either way.
    if (RunChecks(window))
        RunRenderTests();
    ReleaseObjects();
}

bool D3DTester::TakeIfDone() {
    if (!mUnderWay)
        return false;
    const std::optional<D3DTestVerdict> verdict = mUnderWay->Poll();
    if (!verdict)
        return false;
    TakeVerdict(*verdict);
    mUnderWay.reset();
    return true;
}

bool D3DTester::RunChecks(uint32_t) {
    ReleaseObjects();
    // Resets values that IsCardSupported reads, so that a failed device creation leaves nothing
    // from an earlier run.
    mDriverYear = 0;
    mDriverUnknown = false;
    try {
        // The device and the adapter's identity come together: the identity is the context's.
        plat::AdapterInfo adapter;
        std::string error;
        mDevice = mPlatform.createDevice ? mPlatform.createDevice(adapter, &error) : nullptr;
        if (!mDevice)
            return SetFailure("DXError - " + (error.empty() ? std::string("SDL_GL_CreateContext") : error));
        mDriverFile = adapter.driverPath;
        mDescription = adapter.renderer;

        // A negative memory size is treated as unknown, and the memory check is skipped.
        if (adapter.videoMemoryBytes >= 0 && mPlatform.desktopMode) {
            const plat::DesktopMode desktop = mPlatform.desktopMode();
            // For example, a 32-bit 1920x1080 desktop takes 8,294,400 bytes; with 0 adapter bytes
            // the shift by 20 gives 7 MB, which passes a minimum of 6.
            const uint64_t screen = uint64_t(std::max(0, desktop.bitsPerPixel) / 8) * uint64_t(std::max(0, desktop.height)) *
                                    uint64_t(std::max(0, desktop.width));
            const uint64_t megabytes = (screen + uint64_t(adapter.videoMemoryBytes)) >> 20;
            if (megabytes < uint64_t(std::max(0, mMinVideoMemory)))
                return SetFailure("Not enough video memory.");
        }

        // Set here because IsCardSupported, two lines below, reads both values.
        mDriverYear = adapter.driverYear;
        mDriverUnknown = adapter.driverPath.empty();
        // An unsupported card only adds a warning; the test goes on.
        if (!IsCardSupported(mDescription))
            SetWarning("Unsupported video card: " + mDescription);

        // A software rasteriser is no hardware device at all.
        if (adapter.isSoftware) {
            if (!mPlatform.allowSoftware)
                return SetFailure("No hardware acceleration: " + mDescription);
            std::fprintf(stderr, "3-D test: software renderer \"%s\" accepted (QUILLORY_ALLOW_SOFTWARE_GL=1)\n",
                         mDescription.c_str());
        }

        // The read-back buffer matches the render target's size, as ReadBack requires.
        ThrowOnDXError(mDevice->createRenderTarget(kTargetSize, kTargetSize), "CreateSurface (Primary)");
        mReadBack.Resize(kTargetSize, kTargetSize);
        ThrowOnDXError(mDevice->setRenderTarget(), "CreateDevice");

        int formats = 0;
        // Each format the device lists adds its classified bits, so formats ends up as the OR of
        // every supported kind.
        ThrowOnDXError(mDevice->enumTextureFormats([&](const plat::GLPixelFormat& f) { formats |= ClassifyPixelFormat(f); }),
                       "EnumTextureFormats");
        if (formats & plat::kTexFormatA8R8G8B8) {
            gD3DTestTexture8888 = true;
        } else {
            SetWarning("A8R8G8B8 texture format not supported.");
            if (!(formats & plat::kTexFormatA4R4G4B4))
                return SetFailure("A4R4G4B4 and A8R8G8B8 texture formats not supported.");
            gD3DTestTexture8888 = false;
        }
        // Both textures take whichever format the check above chose; DrawTile fills them to match.
        const int format = gD3DTestTexture8888 ? plat::kTexFormatA8R8G8B8 : plat::kTexFormatA4R4G4B4;
        ThrowOnDXError(mDevice->createTexture(kTile, kTile, format, mTexture1), "CreateSurface (TextureSurface1)");
        ThrowOnDXError(mDevice->createTexture(kTile, kTile, format, mTexture2), "CreateSurface (TextureSurfacd2)");
    } catch (const TestException& e) {
        return SetFailure(e.text);
    }
    return true;
}

bool D3DTester::IsCardSupported(const std::string& description) {
    const std::string folder = mListFolder.empty() ? std::string() : mListFolder + "/";
    // A match in the block list rejects the card before the allow list is read.
    if (FileHasMatchingLine(folder + "vhwb.dat", description))
        return false;
    // The allow list decides only when it can be read (a regular file: never a pipe that would hold the test).
    std::string allow;
    if (plat::readWholeFile(folder + "vhw.dat", &allow))
        return FileHasMatchingLine(folder + "vhw.dat", description);
    // With no readable allow list, the card is accepted when its driver is unknown or dates from
    // 2002 or later, or when its description contains one of the names below.
    if (mDriverUnknown || mDriverYear >= 2002)
        return true;
    for (const char* name : {"nvidia", "radeon", "ati "})
        if (StrFindNoCase(description, name) >= 0)
            return true;
    return false;
}

bool D3DTester::FileHasMatchingLine(const std::string& path, const std::string& description) {
    std::string bytes;
    // A file that cannot be read counts as having no matching line.
    if (!plat::readWholeFile(path, &bytes))
        return false;
    std::istringstream in(bytes);
    std::string line;
    while (std::getline(in, line)) {
        // Lines are read at most 3999 characters at a time; the rest of a longer line is a line of its own.
        for (size_t start = 0; start < line.size() || start == 0; start += 3999) {
            const std::string piece = Trim(line.substr(start, 3999));
            // Empty pieces are skipped because an empty string would match every description; a
            // piece matches when it appears anywhere in the description, ignoring case.
            if (!piece.empty() && StrFindNoCase(description, piece) >= 0)
                return true;
            if (line.size() <= 3999)
                break;
        }
    }
    return false;
}

uint32_t D3DTester::ConvertPixel(uint32_t pixel, uint32_t redMask, uint32_t greenMask, uint32_t blueMask) {
    // Shifts the masked bits so that the mask's top bit lands on topBit. A 0xF800 red mask has its
    // top bit at 15, so its value is shifted left by 8 to reach bit 23.
    auto place = [pixel](uint32_t mask, int topBit) -> uint32_t {
        if (mask == 0)
            return 0;
        int high = 31;
        // The loop always ends because the mask is nonzero at this point.
        while (!(mask & (1u << high)))
            --high;
        const uint32_t v = pixel & mask;
        const int shift = topBit - high;
        return shift >= 0 ? v << shift : v >> -shift;
    };
    // Alpha is forced to opaque, and each channel is cut to its own byte.
    return 0xFF000000u | (place(redMask, 23) & 0xFF0000u) | (place(greenMask, 15) & 0xFF00u) | (place(blueMask, 7) & 0xFFu);
}

bool D3DTester::IsWrongPixel(uint32_t pixel, uint32_t expected) {
    // Alpha is ignored. The sum of squared differences may reach 768, so a pixel off by 16 in
    // every channel (3 x 256) still passes.
    const int dr = int((pixel >> 16) & 0xFF) - int((expected >> 16) & 0xFF);
    const int dg = int((pixel >> 8) & 0xFF) - int((expected >> 8) & 0xFF);
    const int db = int(pixel & 0xFF) - int(expected & 0xFF);
    return dr * dr + dg * dg + db * db > 768;
}

void D3DTester::DrawTile(const D3DTestImage& image, int tx, int ty, int x, int y, uint32_t diffuse) {
    const int w = std::min(kTile, image.mWidth - tx);
    // Tiles at the right or bottom edge may be narrower than 64.
    const int h = std::min(kTile, image.mHeight - ty);
    plat::GLLockedRect lock;
    ThrowOnDXError(mDevice->lockTexture(mTexture1, plat::kLockWriteOnly, lock), "Lock Texture");
    auto* bits = static_cast<uint8_t*>(lock.bits);
    if (w < kTile || h < kTile)
        std::memset(bits, 0, size_t(lock.pitch) * kTile);
    for (int row = 0; row < h; ++row) {
        const uint32_t* src = image.Row(ty + row) + tx;
        if (gD3DTestTexture8888) {
            std::memcpy(bits + size_t(row) * size_t(lock.pitch), src, size_t(w) * 4);
        } else {
            auto* dst = reinterpret_cast<uint16_t*>(bits + size_t(row) * size_t(lock.pitch));
            for (int col = 0; col < w; ++col) {
                const uint32_t p = src[col];
                // Keeps the top nibble of each channel: 0x80FF0000 becomes 0x8F00.
                dst[col] = uint16_t(((p >> 16) & 0xF000) | ((p >> 12) & 0x0F00) | ((p >> 8) & 0x00F0) | ((p >> 4) & 0x000F));
            }
        }
    }
    ThrowOnDXError(mDevice->unlockTexture(mTexture1), "Texture Unlock");

    // Moves the quad back half a pixel so that each texel falls on exactly one pixel of the
    // target.
    const float x0 = float(x) - 0.5f, y0 = float(y) - 0.5f;
    const float fw = float(kTile), fh = float(kTile);
    const plat::GLVertexTex1 v[4] = {
        {x0, y0, 0, 1, diffuse, 0, 0, 0},
        {x0, y0 + fh, 0, 1, diffuse, 0, 0, fh / 64.0f},
        {x0 + fw, y0, 0, 1, diffuse, 0, fw / 64.0f, 0},
        {x0 + fw, y0 + fh, 0, 1, diffuse, 0, fw / 64.0f, fh / 64.0f},
    };
    // The texture is unbound after the draw, so the next tile's lock and draw start without it
    // bound.
    ThrowOnDXError(mDevice->setTexture(0, mTexture1), "SetTexture theTexture");
    ThrowOnDXError(mDevice->drawPrimitive(plat::kPrimTriangleStrip, plat::kFvfTex1, v, 4), "DrawPrimitive");
    ThrowOnDXError(mDevice->setTexture(0, 0), "SetTexture NULL");
}

void D3DTester::DrawTestImage(const D3DTestImage& image, int x, int y, uint32_t diffuse) {
    for (int ty = 0; ty < image.mHeight; ty += kTile)
        for (int tx = 0; tx < image.mWidth; tx += kTile)
            DrawTile(image, tx, ty, x + tx, y + ty, diffuse);
}

void D3DTester::ReadBack() {
    // Our render target is always 32-bit 0xAARRGGBB.
    ThrowOnDXError(mDevice->readRenderTarget(0, 0, mReadBack.mWidth, mReadBack.mHeight, mReadBack.mPixels.data()),
                   "CopyPrimary Lock");
    // With 8-bit masks every shift is 0, so only alpha changes: it is forced to opaque.
    for (uint32_t& p : mReadBack.mPixels)
        p = ConvertPixel(p, 0x00FF0000u, 0x0000FF00u, 0x000000FFu);
}

void D3DTester::BeginTest(bool srcOne, bool destOne) {
    ThrowOnDXError(mDevice->beginScene(), "");
    // Each test starts from opaque black with blending on; the two flags choose ONE or SRCALPHA
    // for the source and ONE or INVSRCALPHA for the destination.
    ThrowOnDXError(mDevice->clear(0xFF000000u, 1.0f, 0), "Clear");
    ThrowOnDXError(mDevice->setRenderState(plat::kRsAlphaBlendEnable, 1), "D3DRENDERSTATE_ALPHABLENDENABLE, TRUE");
    if (srcOne)
        ThrowOnDXError(mDevice->setRenderState(plat::kRsSrcBlend, plat::kBlendOne), "D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE");
    else
        ThrowOnDXError(mDevice->setRenderState(plat::kRsSrcBlend, plat::kBlendSrcAlpha),
                       "D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA");
    if (destOne)
        ThrowOnDXError(mDevice->setRenderState(plat::kRsDestBlend, plat::kBlendOne), "D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE");
    else
        ThrowOnDXError(mDevice->setRenderState(plat::kRsDestBlend, plat::kBlendInvSrcAlpha),
                       "D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA");
    ThrowOnDXError(mDevice->setRenderState(plat::kRsCullMode, plat::kCullNone), "D3DRENDERSTATE_CULLMODE, D3DCULL_NONE");
}

bool D3DTester::CheckRegion(uint32_t expected, const char* failText, const char* warnText) {
    // Only the top-left 10x10 pixels are judged. A pixel beyond tolerance fails the test; pixels
    // that pass but differ from the corner only give a warning.
    const uint32_t corner = mReadBack.Row(0)[0];
    bool uniform = true;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const uint32_t p = mReadBack.Row(y)[x];
            if (IsWrongPixel(p, expected))
                return SetFailure(failText);
            uniform = uniform && p == corner;
        }
    if (!uniform)
        return SetWarning(warnText);
    return true;
}

bool D3DTester::BlendTest(bool srcOne, bool destOne, uint32_t fill1, uint32_t diffuse1, uint32_t fill2,
                          uint32_t diffuse2, bool alphaModulate, uint32_t expected, const char* failText,
                          const char* warnText) {
    try {
        BeginTest(srcOne, destOne);
        if (alphaModulate)
            ThrowOnDXError(mDevice->setTextureStageState(0, plat::kTssAlphaOp, plat::kTopModulate),
                           "D3DTSS_ALPHAOP, D3DTOP_MODULATE");
        D3DTestImage image;
        image.Resize(kTile, kTile);
        image.FillRect(0, 0, kTile, kTile, fill1);
        DrawTestImage(image, 0, 0, diffuse1);
        image.FillRect(0, 0, kTile, kTile, fill2);
        // The second image is drawn over the first at the same place, so the blend setup decides
        // the result.
        DrawTestImage(image, 0, 0, diffuse2);
        ThrowOnDXError(mDevice->endScene(), "EndScene");
        ReadBack();
    } catch (const TestException& e) {
        // Ends the scene that BeginTest opened, ignoring the result, before the failure is
        // recorded.
        mDevice->endScene();
        return SetFailure(e.text);
    }
    return CheckRegion(expected, failText, warnText);
}

bool D3DTester::ClipTest() {
    try {
        BeginTest(false, false);
        D3DTestImage image;
        image.Resize(kTile, kTile);
        image.FillStripes();
        // Drawn at (-2, -2), so two rows and two columns fall outside the target and must be
        // clipped.
        DrawTestImage(image, -2, -2, 0xFFFFFFFFu);
        ThrowOnDXError(mDevice->endScene(), "EndScene");
        ReadBack();
    } catch (const TestException& e) {
        mDevice->endScene();
        return SetFailure(e.text);
    }
    // Image columns 2..63 land on target columns 0..61. Shifting by 2 keeps each column's parity,
    // so odd target columns should be white.
    for (int y = 0; y < 62; ++y)
        for (int x = 0; x < 62; ++x)
            if (IsWrongPixel(mReadBack.Row(y)[x], (x & 1) ? 0xFFFFFFu : 0u)) {
                // A clip problem only warns; the test still passes.
                SetWarning("Clip problem detected.");
                return true;
            }
    return true;
}

bool D3DTester::RunRenderTests() {
    // Nothing can be drawn unless RunChecks created the device and the texture.
    if (!mDevice || !mTexture1)
        return false;
    // The first failing test stops the rest. Worked expectations: blue under red at alpha 0x80
    // leaves about half of each, 0x7F007F; additive gives 0x40+0x40=0x80 per channel; 0x80 grey at
    // alpha 0x80 adds about 0x40 to 0x40; the last test gets its 0x80 alpha from the diffuse
    // colour through the modulate stage.
    return BlendTest(false, false, 0xFF0000FFu, 0xFFFFFFFFu, 0x80FF0000u, 0xFFFFFFFFu, false, 0x7F007Fu,
                     "Alpha blend Not Supported", "Alpha blend test not uniform.") &&
           BlendTest(true, true, 0xFF404040u, 0xFFFFFFFFu, 0xFF404040u, 0xFFFFFFFFu, false, 0x808080u,
                     "Additive blend not supported.", "Additive blend test not uniform.") &&
           BlendTest(false, true, 0xFF404040u, 0xFFFFFFFFu, 0x80808080u, 0xFFFFFFFFu, false, 0x808080u,
                     "AlphaAdd blend not supported.", "AlphaAdd blend test not uniform.") &&
           BlendTest(false, false, 0xFF0000FFu, 0xFFFFFFFFu, 0xFFFF0000u, 0x80FFFFFFu, true, 0x7F007Fu,
                     "AlphaModulated blend not supported.", "AlphaModulated blend test not uniform.") &&
           ClipTest();
}

}  // namespace Plix
