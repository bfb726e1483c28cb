#pragma once

#include "platform/window/video.h"

#include <string>

namespace plat {

// A desktop the test chooses; by default what the headless driver reports (1024×768, refresh unknown).
class FakeVideo final : public Video {
public:
    bool init() override;
    void quit() override { initialised_ = false; }
    bool initialised() const override { return initialised_; }
    Size desktopSize() const override { return desktop; }
    int desktopRefreshHz() const override { return refreshHz; }
    Rect workArea() const override;
    std::string lastError() const override { return initSucceeds ? std::string() : "no video device"; }

    Size desktop{1024, 768};
    int refreshHz = 0;
    Rect work{};  // empty: the whole desktop
    bool initSucceeds = true;
    int initCalls = 0;

private:
    bool initialised_ = false;
};

}  // namespace plat
