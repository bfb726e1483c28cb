// The engine started from a content folder: once its loading thread has read the configuration it shows one
// full-screen widget that fills a plain background and draws the texture "picture" at (100, 100), with the
// engine's own cursor drawn above it. Prints "ready" when the first frame after loading went out, then runs until
// the session ends (SIGTERM) or the window is closed.
//
//   engine_app CONTENT_DIR
#include <cstdio>
#include <memory>
#include <utility>

#include "engine/app/kc_engine.h"
#include "engine/textures/image_handle.h"
#include "engine/textures/texture_registry.h"
#include "framework/draw/color.h"
#include "framework/draw/font.h"
#include "framework/draw/graphics.h"
#include "framework/widgets/widget.h"
#include "framework/widgets/widget_manager.h"
#include "graphics/display/dd_image_factory.h"
#include "graphics/display/dd_interface.h"
#include "graphics/fonts/sys_font_factory.h"
#include "platform/display/display_device.h"
#include "platform/system/threads.h"

namespace {

const Color kBackground(40, 40, 40);

class PictureScreen : public Plix::Widget {
public:
    explicit PictureScreen(ImageHandle picture) : mPicture(std::move(picture)) {}

    void Draw(Plix::Graphics& g) override
    {
        g.SetColor(kBackground);
        g.FillRect(0, 0, width, height);
        if (Plix::Image* image = mPicture.GetImage())
            g.DrawImage(*image, 100, 100);
    }

private:
    ImageHandle mPicture;
};

class EngineApp : public KCEngine {
public:
    using KCEngine::KCEngine;

    ~EngineApp() override
    {
        if (mScreen)
            GetWidgetManager()->RemoveChild(mScreen.get());
    }

    void OnLoadingFinished() override
    {
        KCEngine::OnLoadingFinished();
        mScreen = std::make_unique<PictureScreen>(GetTextureRegistry()->Find("picture"));
        mScreen->Resize(0, 0, mWidth, mHeight);
        GetWidgetManager()->AddChild(mScreen.get());
        mReadyAt = mDrawCount.load() + 3;
    }

    void PerformUpdate() override
    {
        KCEngine::PerformUpdate();
        if (mScreen && !mReady && mDrawCount.load() >= mReadyAt) {
            mReady = true;
            std::printf("ready\n");
            std::fflush(stdout);
        }
    }

private:
    std::unique_ptr<PictureScreen> mScreen;
    int mReadyAt = 0;
    bool mReady = false;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: engine_app CONTENT_DIR\n");
        return 2;
    }
    plat::markMainThread();
    Plix::DDImageFactory images;
    Plix::SysFontFactory fonts;
    Plix::AppServices services;
    services.images = &images;
    services.fonts = &fonts;
    services.makeDisplay = [](Plix::PlixAppBase& app) -> std::unique_ptr<Plix::Display> {
        return std::make_unique<Plix::DDInterface>(&app, std::make_unique<plat::SdlDisplayDevice>());
    };
    auto app = std::make_unique<EngineApp>(std::move(services), argv[1]);
    app->mWindowTitle = u"Engine test";
    app->mRegistryKey = "Tarvik Games\\EngineTest";
    app->mProductName = "EngineTest";
    app->Init();
    app->Run();
    app.reset();
    std::printf("ended\n");
    return 0;
}
