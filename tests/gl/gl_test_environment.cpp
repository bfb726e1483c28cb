// The whole program runs on SDL's offscreen driver; the software-renderer override is set so that the 3-D road
// runs on llvmpipe.
#include "tests/gl/gl_test_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/window/video.h"

namespace gltest {

std::unique_ptr<plat::SdlGLDevice> makeDevice(int width, int height, std::string* why) {
    auto device = plat::SdlGLDevice::createHidden(width, height, why);
    if (device && device->createRenderTarget(width, height) != plat::kGLOk) {
        *why = "no render target";
        return nullptr;
    }
    return device;
}

}  // namespace gltest

namespace {

class GLVideoEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (!video_.init())
            std::fprintf(stderr, "SDL offscreen video unavailable: %s\n", video_.lastError().c_str());
    }
    void TearDown() override { video_.quit(); }

private:
    plat::SdlVideo video_;
};

[[maybe_unused]] ::testing::Environment* const gVideo = ::testing::AddGlobalTestEnvironment(new GLVideoEnvironment);

}  // namespace
