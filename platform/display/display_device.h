#pragma once

#include "platform/display/presenter.h"
#include "platform/gl/gl_device.h"
#include "platform/window/win_msg.h"

#include <memory>
#include <string>

namespace plat {

// The desktop's mode as the display sees it when it initialises.
struct DesktopMode {
    int32_t width = 0;
    int32_t height = 0;
    // Bytes per pixel x 8: a 32-bit desktop has 24 significant bits but is a 32-bit screen.
    int32_t bitsPerPixel = 0;
    int32_t refreshHz = 0;  // 0 = unknown
};

// What the display needs of the system: the desktop mode and a presenter for the main window. Main thread only.
class DisplayDevice {
public:
    virtual ~DisplayDevice() = default;
    virtual DesktopMode desktopMode() = 0;
    // A presenter for the window; null with *error set when none can be made.
    virtual std::unique_ptr<Presenter> createPresenter(WindowId window, bool vsync, std::string* error) = 0;
    // The 3-D road: a GL device drawing for the window, and one on a hidden window of its own (width x height)
    // for the capability test. Null with *error set when there is no GL (the default).
    virtual std::unique_ptr<GLWindowDevice> createGLDevice(WindowId window, std::string* error);
    virtual std::unique_ptr<GLWindowDevice> createHiddenGLDevice(int32_t width, int32_t height, std::string* error);
};

// SDL's desktop mode and SDL presenters.
class SdlDisplayDevice final : public DisplayDevice {
public:
    DesktopMode desktopMode() override;
    std::unique_ptr<Presenter> createPresenter(WindowId window, bool vsync, std::string* error) override;
    std::unique_ptr<GLWindowDevice> createGLDevice(WindowId window, std::string* error) override;
    std::unique_ptr<GLWindowDevice> createHiddenGLDevice(int32_t width, int32_t height, std::string* error) override;
};

}  // namespace plat
