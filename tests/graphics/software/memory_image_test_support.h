#pragma once

// Software images on an application whose display a test controls: its pixel format and its 3-D flag.
// Nothing else of the application runs.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/app/plix_app_base.h"
#include "graphics/software/memory_image.h"
#include "platform/system/clock.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/fakes/fake_display.h"

namespace imagetest {

class DisplayApp : public Plix::PlixAppBase {
public:
    // Pixel formats by bits per pixel: 32 (ARGB 8888), 16 (565), 15 (555).
    explicit DisplayApp(int format = 32, bool threeD = false) : PlixAppBase(Services()) {
        auto display = std::make_unique<Plix::FakeDisplay>(Clock());
        if (format == 16) {
            display->SetPixelFormat(16, 0xF800, 0x7E0, 0x1F);
        } else if (format == 15) {
            display->SetPixelFormat(16, 0x7C00, 0x3E0, 0x1F);
        }
        display->mIs3D = threeD;
        mDisplayInterface = std::move(display);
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
};

inline std::vector<uint32_t> Pixels(Plix::MemoryImage& image) {
    const uint32_t* bits = image.GetBits();
    return std::vector<uint32_t>(bits, bits + image.width * image.height);
}

// A texture set stands in for the 3-D display's one: only its presence is read.
inline Plix::ImageTextureSet* FakeTextureSet() {
    static int token;
    return reinterpret_cast<Plix::ImageTextureSet*>(&token);
}

}  // namespace imagetest
