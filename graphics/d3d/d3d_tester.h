#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/display_device.h"
#include "platform/gl/adapter_info.h"
#include "platform/gl/gl_device.h"

namespace Plix {

// A plain rectangle of 0xAARRGGBB pixels.
class D3DTestImage {
public:
    virtual ~D3DTestImage() = default;
    // Drops the pixels; makes width x height of them (unset) when both are positive.
    void Resize(int width, int height);
    void FillRect(int x, int y, int width, int height, uint32_t color);
    // Odd columns white, even columns black, over the whole height.
    void FillStripes();
    uint32_t* Row(int y) { return mPixels.data() + size_t(y) * size_t(mWidth); }
    const uint32_t* Row(int y) const { return mPixels.data() + size_t(y) * size_t(mWidth); }

    std::vector<uint32_t> mPixels;
    int mWidth = 0;
    int mHeight = 0;
};

// What the capability test found, as the display reads it (and as it crosses from a process that ran the test).
struct D3DTestVerdict {
    std::string failureReason;
    std::string warning;
    std::string description;
    std::string driverFile;
    int driverYear = 0;
    bool texture8888 = true;

    bool operator==(const D3DTestVerdict&) const = default;
};

class D3DTestChild;

// A capability test under way elsewhere (another process), while the program goes on.
class D3DTestUnderWay {
public:
    virtual ~D3DTestUnderWay() = default;
    // The verdict once the test has answered or failed; nothing while it runs. Never waits.
    virtual std::optional<D3DTestVerdict> Poll() = 0;
    // Waits for the verdict.
    virtual D3DTestVerdict Wait() = 0;
};

// What the capability test asks of the system. The defaults (MakeSystemPlatform) make a hidden 100 x 100 GL
// context on the running video driver, read the desktop through SDL and take the software override from
// QUILLORY_ALLOW_SOFTWARE_GL=1.
struct D3DTestPlatform {
    // A device with its adapter's description; null with *error ("SDL_GL_CreateContext: ...") when none.
    std::function<std::unique_ptr<plat::GLDevice>(plat::AdapterInfo& adapter, std::string* error)> createDevice;
    std::function<plat::DesktopMode()> desktopMode;
    // Whether a software renderer may pass (tests on machines without a GPU); logged when it is used.
    bool allowSoftware = false;
    // When set, the whole test runs elsewhere: this starts it, and the tester takes the verdict when it comes
    // (the other members are then unused).
    std::function<std::unique_ptr<D3DTestUnderWay>(int minimumMB, int recommendedMB)> startElsewhere;

    static D3DTestPlatform MakeSystemPlatform();
    // The same through a display device (its hidden GL device and desktop); the device must outlive the test.
    static D3DTestPlatform ForDisplayDevice(plat::DisplayDevice& device);
    // The test run by a child process (d3d_test_process.h): command is the program and its first arguments, to
    // which the helper flag and the video-memory limits are added. Whatever goes wrong there (no GL, an error
    // that ends the process, a crash, no answer within timeoutMs) is a failure of the test; the GL driver is
    // never loaded into this process. A child started ahead (with the same command) serves the first test that
    // asks with its limits.
    static D3DTestPlatform InChildProcess(std::vector<std::string> command, int timeoutMs,
                                          std::unique_ptr<D3DTestChild> started = nullptr);
};

// Decides honestly whether this machine may draw through the 3-D road: hardware and driver checks, then five
// small render tests through our own device whose read-back is compared with the expected colours. The
// results are a failure reason and a warning (the last one wins).
class D3DTester {
public:
    struct TestException {
        std::string text;
    };

    D3DTester();
    explicit D3DTester(D3DTestPlatform platform);
    virtual ~D3DTester();

    void SetVideoMemoryLimits(int minimumMB, int recommendedMB);
    // RunChecks, then RunRenderTests when they passed, then ReleaseObjects; or the test started elsewhere and
    // its verdict waited for.
    void Run(uint32_t window = 0);
    // Runs the test as Run does, except that a test that runs elsewhere is only started: Pending() until
    // TakeIfDone has taken its verdict.
    void Start(uint32_t window = 0);
    bool Pending() const { return mUnderWay != nullptr; }
    // Takes the verdict of the test under way if it has come (never waits); true when it was taken now.
    bool TakeIfDone();
    D3DTestVerdict Verdict() const;
    void TakeVerdict(const D3DTestVerdict& verdict);
    bool RunChecks(uint32_t window);
    bool RunRenderTests();
    bool IsCardSupported(const std::string& description);
    void ReleaseObjects();
    bool SetFailure(const std::string& text);
    bool SetWarning(const std::string& text);

    // Whether a line of the file (trimmed, not empty) occurs in the description, ignoring case. A missing
    // file has no lines.
    static bool FileHasMatchingLine(const std::string& path, const std::string& description);
    // A render-target pixel to 0xAARRGGBB by its channel masks (each mask's top bit moved to bit 23, 15, 7).
    static uint32_t ConvertPixel(uint32_t pixel, uint32_t redMask, uint32_t greenMask, uint32_t blueMask);
    // Whether a read-back pixel is too far from the expected RGB (squared distance above 768).
    static bool IsWrongPixel(uint32_t pixel, uint32_t expected);

    // One blend test's region check: false with the failure text on a wrong pixel, true with the warning
    // when the region is within tolerance but not uniform.
    bool CheckRegion(uint32_t expected, const char* failText, const char* warnText);

    D3DTestPlatform mPlatform;
    std::unique_ptr<plat::GLDevice> mDevice;
    plat::GLTextureId mTexture1 = 0;
    plat::GLTextureId mTexture2 = 0;
    std::string mDriverFile;
    std::string mDescription;
    D3DTestImage mReadBack;
    std::string mFailureReason;
    std::string mWarning;
    int mMinVideoMemory = 0;
    int mRecommendedVideoMemory = 0;
    int mDriverYear = 0;
    // No driver file could be identified: the age rule has nothing to judge and passes.
    bool mDriverUnknown = false;
    // The folder holding the list files ("" = the current directory).
    std::string mListFolder;
    // The test started elsewhere, until its verdict is taken.
    std::unique_ptr<D3DTestUnderWay> mUnderWay;

private:
    void ThrowOnDXError(int32_t result, const std::string& step);
    void DrawTestImage(const D3DTestImage& image, int x, int y, uint32_t diffuse);
    void DrawTile(const D3DTestImage& image, int tx, int ty, int x, int y, uint32_t diffuse);
    void ReadBack();
    // Scene start, clear and blend states shared by the five tests.
    void BeginTest(bool srcOne, bool destOne);
    bool BlendTest(bool srcOne, bool destOne, uint32_t fill1, uint32_t diffuse1, uint32_t fill2, uint32_t diffuse2,
                   bool alphaModulate, uint32_t expected, const char* failText, const char* warnText);
    bool ClipTest();
};

// Whether the test textures are A8R8G8B8 (else A4R4G4B4).
extern bool gD3DTestTexture8888;

}  // namespace Plix
