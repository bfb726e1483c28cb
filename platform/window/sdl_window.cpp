#include "platform/window/window.h"

#include "platform/window/events.h"
#include "platform/window/x11_session.h"
#include "platform/text/utf_convert.h"

#include <SDL.h>

namespace plat {

struct SdlWindow::Impl {
    SDL_Window* window = nullptr;
    WindowDesc desc;

    // The window when requests for it can still be made: not once another client destroyed it or the
    // connection to the X server is gone (SDL would wait for answers that never come).
    SDL_Window* usable() const { return window && !x11::windowUnusable(window) ? window : nullptr; }
};

SdlWindow::SdlWindow(Events& events) : Window(events), impl_(std::make_unique<Impl>()) {}

SdlWindow::~SdlWindow() { destroy(); }

bool SdlWindow::create(const WindowDesc& desc) {
    if (impl_->window) return reconfigure(desc);
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (desc.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (desc.allowMaximize) flags |= SDL_WINDOW_RESIZABLE;
    // The frame is not known before the window is mapped; the caller corrects the position afterwards.
    const int x = desc.x == WindowDesc::kCentered ? int(SDL_WINDOWPOS_CENTERED) : desc.x;
    const int y = desc.y == WindowDesc::kCentered ? int(SDL_WINDOWPOS_CENTERED) : desc.y;
    impl_->window = SDL_CreateWindow(utf16ToUtf8(desc.title).c_str(), x, y, desc.clientWidth, desc.clientHeight, flags);
    if (!impl_->window) return false;
    x11::watchWindow(impl_->window);
    x11::hideOnCrash(impl_->window);
    impl_->desc = desc;
    return true;
}

bool SdlWindow::reconfigure(const WindowDesc& desc) {
    if (!impl_->window) return create(desc);
    SDL_Window* w = impl_->usable();
    if (!w) {
        // Nothing to change on a window that is gone; the program is about to end.
        impl_->desc = desc;
        return true;
    }
    SDL_SetWindowTitle(w, utf16ToUtf8(desc.title).c_str());
    if (desc.fullScreen) {
        if (!isFullScreen() && SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
        impl_->desc = desc;
        return true;
    }
    if (isFullScreen() && SDL_SetWindowFullscreen(w, 0) != 0) return false;
    SDL_SetWindowResizable(w, desc.allowMaximize ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowSize(w, desc.clientWidth, desc.clientHeight);
    if (desc.x == WindowDesc::kCentered || desc.y == WindowDesc::kCentered)
        SDL_SetWindowPosition(w, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    else
        setPosition(desc.x, desc.y);
    impl_->desc = desc;
    return true;
}

void SdlWindow::destroy() {
    if (!impl_->window) return;
    events_.killTimers(id());
    x11::forgetWindow(impl_->window);
    // Without its X server SDL would wait forever for the window to be unmapped; the end of the process
    // frees it.
    if (!x11::displayLost()) SDL_DestroyWindow(impl_->window);
    impl_->window = nullptr;
}

bool SdlWindow::exists() const { return impl_->window != nullptr; }

bool SdlWindow::gone() const { return impl_->window && x11::windowGone(impl_->window); }

void SdlWindow::show(ShowCommand command) {
    SDL_Window* w = impl_->usable();
    if (!w) return;
    switch (command) {
    case ShowCommand::Hide: SDL_HideWindow(w); break;
    case ShowCommand::Normal:
        SDL_ShowWindow(w);
        if (SDL_GetWindowFlags(w) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(w);
        break;
    case ShowCommand::NoActivate: SDL_ShowWindow(w); break;
    }
}

void SdlWindow::minimize() {
    if (SDL_Window* w = impl_->usable()) SDL_MinimizeWindow(w);
}

void SdlWindow::restore() {
    if (SDL_Window* w = impl_->usable()) SDL_RestoreWindow(w);
}

void SdlWindow::raise() {
    SDL_Window* w = impl_->usable();
    if (!w) return;
    SDL_RaiseWindow(w);
    // Some desktops (Wayland among them) do not give the focus to a program that asks for it; the window then
    // asks the user through its taskbar entry until it has the focus.
    if ((SDL_GetWindowFlags(w) & SDL_WINDOW_INPUT_FOCUS) == 0) {
        SDL_FlashWindow(w, SDL_FLASH_UNTIL_FOCUSED);
    }
}

bool SdlWindow::isActive() const {
    return impl_->window && (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool SdlWindow::isFullScreen() const {
    return impl_->window && (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN) != 0;
}

WindowPlacement SdlWindow::placement() const {
    WindowPlacement p;
    if (!impl_->window) return p;
    const Uint32 flags = SDL_GetWindowFlags(impl_->window);
    if (flags & SDL_WINDOW_MINIMIZED)
        p.state = WindowState::Minimized;
    else if (flags & SDL_WINDOW_MAXIMIZED)
        p.state = WindowState::Maximized;
    const Point origin = clientOrigin();
    const Size size = clientSize();
    const FrameInsets f = frameInsets();
    p.normal = {origin.x - f.left, origin.y - f.top, size.width + f.left + f.right, size.height + f.top + f.bottom};
    return p;
}

void SdlWindow::setPosition(int32_t x, int32_t y) {
    SDL_Window* w = impl_->usable();
    if (!w) return;
    // The window system places the client area; the caller means the outer frame.
    const FrameInsets f = frameInsets();
    SDL_SetWindowPosition(w, x + f.left, y + f.top);
}

Point SdlWindow::clientOrigin() const {
    Point p;
    if (impl_->window) SDL_GetWindowPosition(impl_->window, &p.x, &p.y);
    return p;
}

Size SdlWindow::clientSize() const {
    Size s;
    // The size the window has, which on X11 without a window manager is not the desktop's that SDL takes for
    // full screen.
    if (impl_->window && !x11::clientSize(impl_->window, &s)) SDL_GetWindowSize(impl_->window, &s.width, &s.height);
    return s;
}

Size SdlWindow::drawableSize() const {
    Size s;
    // X11 does not scale windows: there the client size is the drawable's.
    if (impl_->window && !x11::clientSize(impl_->window, &s))
        SDL_GetWindowSizeInPixels(impl_->window, &s.width, &s.height);
    return s;
}

FrameInsets SdlWindow::frameInsets() const {
    FrameInsets f;
    SDL_Window* w = impl_->usable();
    if (!w || SDL_GetWindowBordersSize(w, &f.top, &f.left, &f.bottom, &f.right) != 0) return {};
    return f;
}

void SdlWindow::setTitle(const std::u16string& title) {
    impl_->desc.title = title;
    if (SDL_Window* w = impl_->usable()) SDL_SetWindowTitle(w, utf16ToUtf8(title).c_str());
}

bool SdlWindow::setIcon(std::span<const uint32_t> argb, int32_t width, int32_t height) {
    if (!impl_->usable() || !iconSizeOk(argb, width, height)) return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb.data()), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    SDL_SetWindowIcon(impl_->window, surface);
    SDL_FreeSurface(surface);
    return true;
}

WindowId SdlWindow::id() const { return impl_->window ? SDL_GetWindowID(impl_->window) : 0; }

}  // namespace plat
