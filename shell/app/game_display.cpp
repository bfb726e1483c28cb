/*
 * Starts the 3-D test child early and builds the SDL-backed display, which later takes that child
 * for its tester.
 */
#include "shell/app/game_display.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "framework/app/plix_app_base.h"
#include "graphics/d3d/d3d_test_process.h"
#include "graphics/d3d/d3d_tester.h"
#include "graphics/display/dd_interface.h"
#include "platform/display/display_device.h"
#include "platform/files/paths.h"

std::unique_ptr<Plix::D3DTestChild> StartGameD3DTest()
{
    return std::make_unique<Plix::D3DTestChild>(std::vector<std::string>{plat::executablePath()},
                                                Plix::PlixAppBase::kDefaultMinVideoMemoryMB,
                                                Plix::PlixAppBase::kDefaultRecVideoMemoryMB, Plix::kD3DTestTimeoutMs);
}

std::unique_ptr<Plix::Display> MakeGameDisplay(Plix::PlixAppBase& app, std::unique_ptr<Plix::D3DTestChild> started)
{
    auto display = std::make_unique<Plix::DDInterface>(&app, std::make_unique<plat::SdlDisplayDevice>());
    const char* depth = std::getenv("QUILLORY_COLOR_DEPTH");
    // Only the exact value 16 selects 16 bits; unset or any other value gives 32.
    display->mColorDepth = depth && std::strcmp(depth, "16") == 0 ? 16 : 32;
    // The child sits in a shared holder so the tester factory can be a copyable lambda. The first
    // call moves the child out; any later call passes on an empty pointer, and so does a call when
    // no child was started.
    auto ahead = std::make_shared<std::unique_ptr<Plix::D3DTestChild>>(std::move(started));
    display->mMakeTester = [ahead](plat::DisplayDevice&) {
        return std::make_unique<Plix::D3DTester>(Plix::D3DTestPlatform::InChildProcess(
            {plat::executablePath()}, Plix::kD3DTestTimeoutMs, std::move(*ahead)));
    };
    return display;
}
