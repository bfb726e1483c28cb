#pragma once

// Display-surface images on a display of a chosen pixel format, without a window: an application whose
// display is a DDInterface set to 8888, 565 or 555 (so that the images' premultiplied caches use the display's
// format, as in the program), plus helpers to write and read surface words.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/app/plix_app_base.h"
#include "graphics/display/dd_image.h"
#include "graphics/display/dd_interface.h"
#include "platform/display/display_device.h"
#include "tests/graphics/display/surface_test_support.h"
#include "tests/support/fakes/fake_clock.h"

namespace ddtest {

using surfacetest::Layout;

// A desktop and no presenter: these tests never present.
class NoPresenterDevice final : public plat::DisplayDevice {
public:
    plat::DesktopMode desktopMode() override { return {1280, 1024, 32, 60}; }
    std::unique_ptr<plat::Presenter> createPresenter(plat::WindowId, bool, std::string* error) override {
        if (error) *error = "no presenter in tests";
        return nullptr;
    }
};

// The display in a fixed format, as Init would leave it.
class FormatDisplay final : public Plix::DDInterface {
public:
    FormatDisplay(Plix::PlixAppBase* app, plat::DisplayDevice& device, Layout layout)
        : DDInterface(app, device, 64, 64) {
        UseLayout(layout);
    }
    // As a new Init in another depth would leave it.
    void UseLayout(Layout layout) {
        const Plix::NativeDisplay d = surfacetest::DisplayOf(layout);
        SetPixelFormat(d.mRGBBits, static_cast<uint32_t>(d.mRedMask), static_cast<uint32_t>(d.mGreenMask),
                       static_cast<uint32_t>(d.mBlueMask));
        mSurfaceFormat = Plix::SurfaceFormat(*this);
        mRGBOrder = true;
        mPrimaryBits = d.mRGBBits;
    }
    // Whether the surfaces this display makes have the layout asked for.
    bool MakesLayout(Layout layout) const {
        const plat::PixelLayout made = plat::layoutOf(GetSurfacePixelFormat());
        const Plix::NativeDisplay d = surfacetest::DisplayOf(layout);
        return made.bitsPerPixel == d.mRGBBits && made.greenMask == static_cast<uint32_t>(d.mGreenMask);
    }
};

class App : public Plix::PlixAppBase {
public:
    explicit App(Layout layout, bool threeD = false) : PlixAppBase(Services()) {
        auto display = std::make_unique<FormatDisplay>(this, device_, layout);
        display->mIs3D = threeD;
        display_ = display.get();
        mDisplayInterface = std::move(display);
    }
    FormatDisplay* Display() const { return display_; }

    // A display image of the pixels, flags scanned.
    std::unique_ptr<Plix::DDImage> MakeImage(int width, int height, const std::vector<uint32_t>& pixels) {
        auto image = std::make_unique<Plix::DDImage>(display_);
        image->SetBits(pixels.data(), width, height, true);
        return image;
    }
    std::unique_ptr<Plix::DDImage> Filled(int width, int height, uint32_t fill) {
        return MakeImage(width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, fill));
    }

private:
    static plat::Clock& Clock() {
        static plat::FakeClock clock;
        return clock;
    }
    static Plix::AppServices Services() {
        Plix::AppServices services;
        services.clock = &Clock();
        return services;
    }

    NoPresenterDevice device_;
    FormatDisplay* display_ = nullptr;
};

// The display set to a layout makes its surfaces in that layout.
#define DDTEST_REQUIRE_LAYOUT(app, layout) \
    ASSERT_TRUE((app).Display()->MakesLayout(layout)) << surfacetest::Name(layout)

// The surface word at (x, y) of a display image (locked for the read).
inline uint32_t SurfaceWord(Plix::DDImage& image, int x, int y) {
    EXPECT_TRUE(image.LockSurface());
    const Plix::SurfaceTarget t = image.LockedTarget();
    uint32_t v = 0;
    if (t.Drawable()) {
        std::memcpy(&v, t.bits + static_cast<size_t>(y) * t.pitch + static_cast<size_t>(x) * (t.bitsPerPixel / 8),
                    static_cast<size_t>(t.bitsPerPixel / 8));
    }
    image.UnlockSurface();
    return v;
}

inline void SetSurfaceWord(Plix::DDImage& image, int x, int y, uint32_t v) {
    ASSERT_TRUE(image.LockSurface());
    const Plix::SurfaceTarget t = image.LockedTarget();
    std::memcpy(t.bits + static_cast<size_t>(y) * t.pitch + static_cast<size_t>(x) * (t.bitsPerPixel / 8), &v,
                static_cast<size_t>(t.bitsPerPixel / 8));
    image.UnlockSurface();
}

// An ARGB pixel as the layout stores it and reads it back: each channel's low bits cleared, alpha 255.
inline uint32_t Quantised(Layout l, uint32_t argb) {
    const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    switch (l) {
        case Layout::k8888: return 0xFF000000 | (argb & 0xFFFFFF);
        case Layout::k565: return 0xFF000000 | (r & 0xF8) << 16 | (g & 0xFC) << 8 | (b & 0xF8);
        case Layout::k555: return 0xFF000000 | (r & 0xF8) << 16 | (g & 0xF8) << 8 | (b & 0xF8);
    }
    return 0;
}

inline std::vector<uint32_t> Pixels(Plix::MemoryImage& image) {
    const uint32_t* bits = image.GetBits();
    if (!bits) return {};
    return std::vector<uint32_t>(bits, bits + static_cast<size_t>(image.width) * image.height);
}

}  // namespace ddtest
