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
#include "tests/e2e/engine_e2e_main.h"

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
    return e2e::RunEngineApp<EngineApp>(argc, argv, "engine_app", u"Engine test", "EngineTest");
}
