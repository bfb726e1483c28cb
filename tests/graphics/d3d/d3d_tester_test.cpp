/*
 * These tests cover D3DTester's checks on a fake platform whose device is the recording GL device
 * and whose adapter and desktop are set by the test. They test card support from block and allow
 * list files and the driver year, the squared-distance pixel comparison and region uniformity,
 * conversion of read-back pixels by their masks, and the video memory rule. RunChecks must refuse
 * software renderers and missing texture formats, and Run must turn a device that cannot be
 * created into a failure reason.
 */
#include "graphics/d3d/d3d_tester.h"

#include <gtest/gtest.h>

#include "tests/support/fakes/recording_gl_device.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace Plix;

// A platform whose device is the recording one, with an adapter as given.
D3DTestPlatform fakePlatform(const plat::AdapterInfo& adapter, plat::DesktopMode desktop = {},
                             std::vector<plat::GLPixelFormat> formats = {}) {
    // createDevice reports the given adapter and returns a fresh recording device, overriding its
    // formats only when some are given. desktopMode returns the given mode, or a default one.
    D3DTestPlatform p;
    p.createDevice = [=](plat::AdapterInfo& out, std::string*) -> std::unique_ptr<plat::GLDevice> {
        out = adapter;
        auto device = std::make_unique<plat::RecordingGLDevice>();
        if (!formats.empty())
            device->formats = formats;
        return device;
    };
    p.desktopMode = [=] { return desktop; };
    return p;
}

TEST(D3DTester, IsCardSupportedByListsThenAge) {
    struct Case {
        const char* blockList;  // nullptr: no file
        const char* allowList;
        int year;
        const char* description;
        bool supported;
    } const cases[] = {
        {" GeForce 2 \n", nullptr, 2010, "NVIDIA GeForce 2 MX", false},
        {"\n\n  \nRadeon 7000\n", nullptr, 2010, "NVIDIA GeForce 2 MX", true},
        {nullptr, "Radeon\n", 2010, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {nullptr, "intel(r) uhd\n", 1999, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", true},
        {"uhd", "intel", 2010, "Mesa Intel(R) UHD Graphics 620", false},
        {nullptr, nullptr, 2001, "ATI Rage 128", true},
        {nullptr, nullptr, 2001, "Atiyah", false},
        {nullptr, nullptr, 0, "Intel", false},
        {nullptr, nullptr, 2002, "Intel", true},
        {nullptr, nullptr, 1998, "AMD Radeon RX 580 Series (polaris10)", true},
    };
    // vhwb.dat is the block list and vhw.dat the allow list, both read from mListFolder. The cases
    // show that entries are matched without regard to case and with surrounding blanks trimmed,
    // that blank lines are ignored, that a block match wins over an allow match, and that an allow
    // list which matches nothing refuses the card regardless of year.
    for (const Case& c : cases) {
        testing_support::TempDir dir;
        if (c.blockList)
            dir.write("vhwb.dat", c.blockList);
        if (c.allowList)
            dir.write("vhw.dat", c.allowList);
        D3DTester tester(D3DTestPlatform{});
        tester.mListFolder = dir.path();
        tester.mDriverYear = c.year;
        // With no lists, the answer depends on both description and year: "Intel" fails at year 0
        // and passes at 2002, and "ATI Rage 128" passes at 2001 while "Atiyah" does not.
        EXPECT_EQ(tester.IsCardSupported(c.description), c.supported) << c.description << " " << c.year;
    }
}

TEST(D3DTester, ComparesBySquaredDistanceAndUniformity) {
    // Each of red, green and blue differs by 0x10 here: 3 * 16 * 16 = 768, which is not wrong.
    // With red at 0x90 the red difference is 17, giving 289 + 256 + 256 = 801, which is wrong. The
    // limit therefore lies between 768 and 801.
    EXPECT_FALSE(D3DTester::IsWrongPixel(0xFF8F108Fu, 0x7F007F));  // 768
    EXPECT_TRUE(D3DTester::IsWrongPixel(0xFF90108Fu, 0x7F007F));   // 801
    EXPECT_FALSE(D3DTester::IsWrongPixel(0xFF90007Fu, 0x7F007F));  // 289
    EXPECT_FALSE(D3DTester::IsWrongPixel(0x00800080u, 0x7F007F));  // alpha ignored

    D3DTester tester(D3DTestPlatform{});
    // CheckRegion passes over a 100 x 100 read-back that matches exactly, and it sets no warning.
    tester.mReadBack.Resize(100, 100);
    tester.mReadBack.FillRect(0, 0, 100, 100, 0xFF7F007Fu);
    EXPECT_TRUE(tester.CheckRegion(0x7F007F, "fail", "warn"));
    EXPECT_EQ(tester.mWarning, "");
    // One pixel that is off but within the limit (289) only sets the warning, and the region still
    // passes.
    tester.mReadBack.Row(9)[9] = 0xFF90007Fu;
    EXPECT_TRUE(tester.CheckRegion(0x7F007F, "Alpha blend Not Supported", "Alpha blend test not uniform."));
    EXPECT_EQ(tester.mWarning, "Alpha blend test not uniform.");
    EXPECT_EQ(tester.mFailureReason, "");
    // One wrong pixel fails the region, and the failure text becomes the failure reason.
    tester.mReadBack.Row(0)[5] = 0xFF000000u;
    EXPECT_FALSE(tester.CheckRegion(0x7F007F, "Alpha blend Not Supported", "Alpha blend test not uniform."));
    EXPECT_EQ(tester.mFailureReason, "Alpha blend Not Supported");
}

TEST(D3DTester, ConvertsReadBackPixelsByMasks) {
    // Each masked channel is widened to 8 bits with zero low bits, and alpha is set to 0xFF. For
    // 565 white that gives 0xF8, 0xFC, 0xF8; for 555 red, 0xF8. A 24-bit pixel with byte masks
    // passes through unchanged.
    EXPECT_EQ(D3DTester::ConvertPixel(0xFFFF, 0xF800, 0x07E0, 0x001F), 0xFFF8FCF8u);
    EXPECT_EQ(D3DTester::ConvertPixel(0x7C00, 0x7C00, 0x03E0, 0x001F), 0xFFF80000u);
    EXPECT_EQ(D3DTester::ConvertPixel(0x00123456, 0xFF0000, 0xFF00, 0xFF), 0xFF123456u);
}

// Memory: screen bytes plus video memory, in whole megabytes, against the minimum; an unanswered query passes.
TEST(D3DTester, VideoMemoryRule) {
    // The adapter reports 5 MB of video memory.
    plat::AdapterInfo adapter{"Vendor", "Test Adapter", "3.3", false, "/lib/x_dri.so", 2020, 5 << 20};
    {
        D3DTester tester(fakePlatform(adapter));
        // An empty desktop adds no screen bytes, so 5 MB falls short of the first limit, 6.
        tester.SetVideoMemoryLimits(6, 16);
        EXPECT_FALSE(tester.RunChecks(0));
        EXPECT_EQ(tester.mFailureReason, "Not enough video memory.");
    }
    {
        // A 1024 x 768 x 32 desktop adds 3 MB.
        D3DTester tester(fakePlatform(adapter, plat::DesktopMode{1024, 768, 32, 60}));
        tester.SetVideoMemoryLimits(8, 16);
        EXPECT_TRUE(tester.RunChecks(0)) << tester.mFailureReason;
    }
    // A video memory of -1 means the query went unanswered, and the check passes.
    adapter.videoMemoryBytes = -1;
    D3DTester tester(fakePlatform(adapter));
    tester.SetVideoMemoryLimits(6, 16);
    EXPECT_TRUE(tester.RunChecks(0));
    EXPECT_EQ(tester.mFailureReason, "");
}

TEST(D3DTester, ChecksRefuseSoftwareAndMissingFormats) {
    // The adapter is flagged as software and has driver year 0.
    plat::AdapterInfo software{"Mesa", "llvmpipe (LLVM 15.0.6, 256 bits)", "4.5", true, "", 0, -1};
    {
        D3DTester tester(fakePlatform(software));
        // A software adapter is refused, and its description is added to the failure reason.
        EXPECT_FALSE(tester.RunChecks(0));
        EXPECT_EQ(tester.mFailureReason, "No hardware acceleration: llvmpipe (LLVM 15.0.6, 256 bits)");
    }
    {
        D3DTestPlatform p = fakePlatform(software);
        p.allowSoftware = true;
        D3DTester tester(p);
        EXPECT_TRUE(tester.RunChecks(0));
        EXPECT_EQ(tester.mWarning, "");  // an unidentified driver passes the age rule
    }
    plat::AdapterInfo card{"Vendor", "Card", "3.3", false, "/lib/x_dri.so", 2020, -1};
    {
        // With only A4R4G4B4 available the checks pass with a warning, and gD3DTestTexture8888 is
        // cleared.
        D3DTester tester(fakePlatform(card, {}, {plat::glPixelFormatOf(plat::kTexFormatA4R4G4B4)}));
        EXPECT_TRUE(tester.RunChecks(0));
        EXPECT_EQ(tester.mWarning, "A8R8G8B8 texture format not supported.");
        EXPECT_FALSE(gD3DTestTexture8888);
    }
    {
        // With neither A4R4G4B4 nor A8R8G8B8 available, the checks fail.
        D3DTester tester(fakePlatform(card, {}, {plat::glPixelFormatOf(plat::kTexFormatR5G6B5)}));
        EXPECT_FALSE(tester.RunChecks(0));
        EXPECT_EQ(tester.mFailureReason, "A4R4G4B4 and A8R8G8B8 texture formats not supported.");
    }
    D3DTestPlatform none;
    // The device cannot be created, and it reports its error through the string.
    none.createDevice = [](plat::AdapterInfo&, std::string* error) -> std::unique_ptr<plat::GLDevice> {
        *error = "SDL_GL_CreateContext: no GL";
        return nullptr;
    };
    D3DTester tester(none);
    // Run records the device error behind a "DXError - " prefix.
    tester.Run(0);
    EXPECT_EQ(tester.mFailureReason, "DXError - SDL_GL_CreateContext: no GL");
}

}  // namespace
