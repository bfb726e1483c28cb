#include "platform/window/video.h"

#include "platform/window/x11_session.h"

#include <SDL.h>

namespace plat {

SdlVideo::~SdlVideo() { quit(); }

bool SdlVideo::init() {
    if (initialised_) return true;
    // The program takes SIGTERM/SIGINT itself (SDL's handler would swallow them), and closing the window is a
    // request the program answers, not an order to quit.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0", SDL_HINT_OVERRIDE);
    // Double clicks within 500 ms and a 4×4 pixel box, as the framework's click logic was tuned for.
    SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME, "500");
    SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS, "2");
    // The pointer is captured when the framework asks for it (Pointer::capture), not by SDL at every press.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    initialised_ = true;
    return true;
}

void SdlVideo::quit() {
    if (!initialised_) return;
    initialised_ = false;
    // With the X server gone, SDL's driver would wait for it or end the process: the end of the process
    // frees what it holds.
    if (!x11::prepareVideoQuit()) return;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The last user of SDL releases what SDL keeps beyond its subsystems.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

Size SdlVideo::desktopSize() const {
    SDL_DisplayMode mode{};
    if (!initialised_ || SDL_GetDesktopDisplayMode(0, &mode) != 0) return {};
    return {mode.w, mode.h};
}

int SdlVideo::desktopRefreshHz() const {
    SDL_DisplayMode mode{};
    if (!initialised_ || SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
    return mode.refresh_rate;
}

Rect SdlVideo::workArea() const {
    SDL_Rect r{};
    if (initialised_ && SDL_GetDisplayUsableBounds(0, &r) == 0 && r.w > 0 && r.h > 0) return {r.x, r.y, r.w, r.h};
    const Size s = desktopSize();
    return {0, 0, s.width, s.height};
}

std::string SdlVideo::lastError() const { return SDL_GetError(); }

}  // namespace plat
