#include "platform/window/window.h"

#include "platform/window/events.h"
#include "platform/text/utf_convert.h"

#include <SDL.h>

#include <atomic>
#include <string>

namespace plat {

namespace {

constexpr int32_t kMaxIconSide = 1024;

}  // namespace

bool Window::iconSizeOk(std::span<const uint32_t> argb, int32_t width, int32_t height) {
    return width > 0 && height > 0 && width <= kMaxIconSide && height <= kMaxIconSide &&
           argb.size() >= size_t(width) * size_t(height);
}

void Window::setTimer(uint32_t timerId, uint32_t periodMs) {
    if (WindowId w = id()) events_.setTimer(w, timerId, periodMs);
}

void Window::killTimer(uint32_t timerId) {
    if (WindowId w = id()) events_.killTimer(w, timerId);
}

// ---- SDL ----

struct SdlWindow::Impl {
    SDL_Window* window = nullptr;
    WindowDesc desc;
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
    impl_->desc = desc;
    return true;
}

bool SdlWindow::reconfigure(const WindowDesc& desc) {
    SDL_Window* w = impl_->window;
    if (!w) return create(desc);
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
    SDL_DestroyWindow(impl_->window);
    impl_->window = nullptr;
}

bool SdlWindow::exists() const { return impl_->window != nullptr; }

void SdlWindow::show(ShowCommand command) {
    SDL_Window* w = impl_->window;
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
    if (impl_->window) SDL_MinimizeWindow(impl_->window);
}

void SdlWindow::restore() {
    if (impl_->window) SDL_RestoreWindow(impl_->window);
}

void SdlWindow::raise() {
    if (!impl_->window) return;
    SDL_RaiseWindow(impl_->window);
    // Some desktops (Wayland among them) do not give the focus to a program that asks for it; the window then
    // asks the user through its taskbar entry until it has the focus.
    if ((SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_INPUT_FOCUS) == 0) {
        SDL_FlashWindow(impl_->window, SDL_FLASH_UNTIL_FOCUSED);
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
    if (!impl_->window) return;
    // The window system places the client area; the caller means the outer frame.
    const FrameInsets f = frameInsets();
    SDL_SetWindowPosition(impl_->window, x + f.left, y + f.top);
}

Point SdlWindow::clientOrigin() const {
    Point p;
    if (impl_->window) SDL_GetWindowPosition(impl_->window, &p.x, &p.y);
    return p;
}

Size SdlWindow::clientSize() const {
    Size s;
    if (impl_->window) SDL_GetWindowSize(impl_->window, &s.width, &s.height);
    return s;
}

Size SdlWindow::drawableSize() const {
    Size s;
    if (impl_->window) SDL_GetWindowSizeInPixels(impl_->window, &s.width, &s.height);
    return s;
}

FrameInsets SdlWindow::frameInsets() const {
    FrameInsets f;
    if (!impl_->window || SDL_GetWindowBordersSize(impl_->window, &f.top, &f.left, &f.bottom, &f.right) != 0)
        return {};
    return f;
}

void SdlWindow::setTitle(const std::u16string& title) {
    impl_->desc.title = title;
    if (impl_->window) SDL_SetWindowTitle(impl_->window, utf16ToUtf8(title).c_str());
}

bool SdlWindow::setIcon(std::span<const uint32_t> argb, int32_t width, int32_t height) {
    if (!impl_->window || !iconSizeOk(argb, width, height)) return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb.data()), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    SDL_SetWindowIcon(impl_->window, surface);
    SDL_FreeSurface(surface);
    return true;
}

WindowId SdlWindow::id() const { return impl_->window ? SDL_GetWindowID(impl_->window) : 0; }

namespace {
// Far from the small numbers real windows get.
std::atomic<WindowId> gNextPseudoId{0x7F000000};
}  // namespace

PseudoWindow::PseudoWindow() : id_(gNextPseudoId.fetch_add(1)) {}

}  // namespace plat
