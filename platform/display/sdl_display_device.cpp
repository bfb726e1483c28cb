/*
 * Answers the display device's questions through SDL: the mode of the first display, and
 * presenters and GL devices, each made by its SDL factory for a window or hidden.
 */
#include "platform/display/display_device.h"

#include <SDL.h>

#include "platform/gl/sdl_gl_device.h"

namespace plat {

DesktopMode SdlDisplayDevice::desktopMode() {
    DesktopMode mode;
    SDL_DisplayMode m{};
    // When SDL cannot report the first display's mode, the mode is returned with DesktopMode's
    // defaults.
    if (SDL_GetDesktopDisplayMode(0, &m) != 0) return mode;
    mode.width = m.w;
    mode.height = m.h;
    // SDL_BITSPERPIXEL gives 24 for a 32-bit XRGB desktop; the screen's pixels are still 32-bit words.
    mode.bitsPerPixel = int32_t(SDL_BYTESPERPIXEL(m.format)) * 8;
    mode.refreshHz = m.refresh_rate;
    return mode;
}

// Takes the automatic road: without a hardware GL, the presenter writes into the window's own
// surface.
std::unique_ptr<Presenter> SdlDisplayDevice::createPresenter(WindowId window, bool vsync, std::string* error) {
    return SdlPresenter::create(window, vsync, error);
}

std::unique_ptr<GLWindowDevice> SdlDisplayDevice::createGLDevice(WindowId window, std::string* error) {
    return SdlGLDevice::createForWindow(window, error);
}

std::unique_ptr<GLWindowDevice> SdlDisplayDevice::createHiddenGLDevice(int32_t width, int32_t height, std::string* error) {
    return SdlGLDevice::createHidden(width, height, error);
}

}  // namespace plat
