#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/app/display.h"
#include "framework/app/screen_image.h"
#include "platform/display/presenter.h"
#include "platform/window/video.h"

namespace Plix {

// The 2-D display: a memory surface of the game's size presented through a plat::Presenter, 1:1 in a window
// and letterboxed in desktop full screen. It has no 3-D road yet: with the 3-D wish on, Init answers
// Result3DFail and the application falls back to 2-D.
class PresenterDisplay final : public Display {
public:
    using PresenterFactory =
        std::function<std::unique_ptr<plat::Presenter>(plat::WindowId window, bool vsync, std::string* error)>;

    // The surface is width x height; video tells the refresh rate. The factory makes the presenter for a
    // window (the window system's).
    PresenterDisplay(plat::Video& video, int width, int height, PresenterFactory factory);
    ~PresenterDisplay() override;

    int Init(plat::WindowId window, bool windowed) override;
    bool Redraw(const Rect* area) override;
    Image* GetScreenImage() override { return mScreen.get(); }
    void SetVSync(bool on) override;

    plat::Presenter* GetPresenter() { return mPresenter.get(); }

private:
    plat::Video& mVideo;
    int mSurfaceWidth;
    int mSurfaceHeight;
    PresenterFactory mFactory;
    plat::WindowId mWindow = 0;
    bool mVSync = false;
    std::unique_ptr<plat::Presenter> mPresenter;
    std::unique_ptr<ScreenImage> mScreen;
};

}  // namespace Plix
