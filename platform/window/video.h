#pragma once

#include "platform/window/geometry.h"

#include <string>

namespace plat {

// The video system: started once by the main thread before any window exists.
class Video {
public:
    virtual ~Video() = default;

    // Starts the video system; false (with lastError()) when there is none. Starting twice is harmless.
    virtual bool init() = 0;
    // Stops it again; windows must be gone by then.
    virtual void quit() = 0;
    virtual bool initialised() const = 0;

    // The desktop's mode on the first display: size in pixels and refresh rate (0 when unknown).
    virtual Size desktopSize() const = 0;
    virtual int desktopRefreshHz() const = 0;
    // The part of the desktop that windows may use (without panels and docks).
    virtual Rect workArea() const = 0;
    virtual std::string lastError() const = 0;
};

// SDL's video subsystem. init() sets the hints the program relies on: SDL installs no signal handlers (the
// program's own take SIGTERM/SIGINT), closing the last window is not a request to quit, and double clicks are
// 500 ms / 2 px as the framework expects.
class SdlVideo final : public Video {
public:
    ~SdlVideo() override;
    bool init() override;
    void quit() override;
    bool initialised() const override { return initialised_; }
    Size desktopSize() const override;
    int desktopRefreshHz() const override;
    Rect workArea() const override;
    std::string lastError() const override;

private:
    bool initialised_ = false;
};

}  // namespace plat
