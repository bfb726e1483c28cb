#pragma once

// How the engine's whole-program tests start: the game's 2-D road on the platform's display device, system
// fonts, the content folder the script wrote as the only argument, and "ended" printed once the session ended
// through the program's own path.

#include <cstdio>
#include <memory>
#include <utility>

#include "engine/app/kc_engine.h"
#include "graphics/display/dd_image_factory.h"
#include "graphics/display/dd_interface.h"
#include "graphics/fonts/sys_font_factory.h"
#include "platform/window/window_system.h"
#include "platform/display/display_device.h"
#include "platform/system/threads.h"

namespace e2e {

// Runs App (a KCEngine) until the session ends. name: the program's name in the usage line; title: the window's
// title, which the script searches for; product: names its settings and data folders.
template <class App>
int RunEngineApp(int argc, char** argv, const char* name, const char16_t* title, const char* product)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CONTENT_DIR\n", name);
        return 2;
    }
    plat::markMainThread();
    Plix::DDImageFactory images;
    Plix::SysFontFactory fonts;
    Plix::AppServices services;
    services.windowSystem = &plat::sdlWindowSystem();
    services.images = &images;
    services.fonts = &fonts;
    services.makeDisplay = [](Plix::PlixAppBase& app) -> std::unique_ptr<Plix::Display> {
        return std::make_unique<Plix::DDInterface>(&app, std::make_unique<plat::SdlDisplayDevice>());
    };
    auto app = std::make_unique<App>(std::move(services), argv[1]);
    app->mWindowTitle = title;
    app->mRegistryKey = std::string("Tarvik Games\\") + product;
    app->mProductName = product;
    // Runs in several build trees at once must not take each other for a second start.
    app->mSingleInstance = false;
    app->Init();
    app->Run();
    app.reset();
    std::printf("ended\n");
    return 0;
}

}  // namespace e2e
