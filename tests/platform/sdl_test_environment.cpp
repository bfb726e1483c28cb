// Starts SDL's video system once for the whole test program, on the headless drivers unless the caller chose
// others, and stops it at the end so that nothing SDL holds is left behind.
#include "platform/window/video.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class SdlVideoEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_TRUE(video_.init()) << video_.lastError();
    }
    void TearDown() override { video_.quit(); }

private:
    plat::SdlVideo video_;
};

[[maybe_unused]] ::testing::Environment* const gSdl =
    ::testing::AddGlobalTestEnvironment(new SdlVideoEnvironment);

}  // namespace
