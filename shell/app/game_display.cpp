#include "shell/app/game_display.h"

#include <cstdlib>
#include <cstring>

#include "graphics/d3d/d3d_test_process.h"
#include "graphics/d3d/d3d_tester.h"
#include "graphics/display/dd_interface.h"
#include "platform/display/display_device.h"
#include "platform/files/paths.h"

std::unique_ptr<Plix::Display> MakeGameDisplay(Plix::PlixAppBase& app)
{
    auto display = std::make_unique<Plix::DDInterface>(&app, std::make_unique<plat::SdlDisplayDevice>());
    const char* depth = std::getenv("QUILLORY_COLOR_DEPTH");
    display->mColorDepth = depth && std::strcmp(depth, "16") == 0 ? 16 : 32;
    display->mMakeTester = [](plat::DisplayDevice&) {
        return std::make_unique<Plix::D3DTester>(
            Plix::D3DTestPlatform::InChildProcess({plat::executablePath()}, Plix::kD3DTestTimeoutMs));
    };
    return display;
}
