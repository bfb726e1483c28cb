#pragma once

#include "platform/window/geometry.h"
#include "platform/window/win_msg.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace plat {

class Events;

enum class ShowCommand { Hide, Normal, NoActivate };
enum class WindowState { Normal, Minimized, Maximized };

struct WindowPlacement {
    WindowState state = WindowState::Normal;
    Rect normal;  // the outer frame when neither minimised nor maximised, in desktop coordinates
};

// Frame thickness around the client area (0 where the window system does not tell).
struct FrameInsets {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct WindowDesc {
    static constexpr int32_t kCentered = INT32_MIN;

    std::u16string title;
    int32_t clientWidth = 640;
    int32_t clientHeight = 480;
    // Covers the desktop without changing its mode.
    bool fullScreen = false;
    // Top-left corner of the outer frame (windowed only); kCentered lets the window system centre it.
    int32_t x = kCentered;
    int32_t y = kCentered;
    // Whether the user may maximise (and hence resize) the window.
    bool allowMaximize = false;
};

// The program's main window. Create it hidden, configure it, then show it. Main thread only; timers are
// delivered by the message pump of the Events the window was made with.
class Window {
public:
    explicit Window(Events& events) : events_(events) {}
    virtual ~Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Creates the (hidden) window; false when the window system refuses.
    virtual bool create(const WindowDesc& desc) = 0;
    // Changes an existing window to match desc (full screen, size, position, title); false when the window
    // system refused the full-screen change. The window keeps its id.
    virtual bool reconfigure(const WindowDesc& desc) = 0;
    virtual void destroy() = 0;
    virtual bool exists() const = 0;
    // Whether another client destroyed the window or the display went away: nothing shown on it any more.
    virtual bool gone() const { return false; }

    virtual void show(ShowCommand command) = 0;
    virtual void minimize() = 0;
    virtual void restore() = 0;
    virtual void raise() = 0;
    // Whether the window has the keyboard focus.
    virtual bool isActive() const = 0;
    virtual bool isFullScreen() const = 0;

    virtual WindowPlacement placement() const = 0;
    // Moves the outer frame's top-left corner (some window systems ignore this).
    virtual void setPosition(int32_t x, int32_t y) = 0;
    // The client area's top-left corner on the desktop.
    virtual Point clientOrigin() const = 0;
    virtual Size clientSize() const = 0;
    // The client area in pixels of the drawing surface (larger than clientSize on scaled desktops).
    virtual Size drawableSize() const = 0;
    virtual FrameInsets frameInsets() const = 0;

    virtual void setTitle(const std::u16string& title) = 0;
    // Pixels 0xAARRGGBB, row by row; false for a bad size.
    virtual bool setIcon(std::span<const uint32_t> argb, int32_t width, int32_t height) = 0;

    // 0 while the window does not exist.
    virtual WindowId id() const = 0;

    // Window timers (see Events::setTimer); they end with the window.
    void setTimer(uint32_t timerId, uint32_t periodMs);
    void killTimer(uint32_t timerId);

protected:
    // The icons every window takes: 1..1024 pixels a side, with argb holding them all.
    static bool iconSizeOk(std::span<const uint32_t> argb, int32_t width, int32_t height);

    Events& events_;
};

// An SDL window. Its id is SDL's window id, so SDL_GetWindowFromID finds it.
class SdlWindow final : public Window {
public:
    explicit SdlWindow(Events& events);
    ~SdlWindow() override;

    bool create(const WindowDesc& desc) override;
    bool reconfigure(const WindowDesc& desc) override;
    void destroy() override;
    bool exists() const override;
    bool gone() const override;
    void show(ShowCommand command) override;
    void minimize() override;
    void restore() override;
    void raise() override;
    bool isActive() const override;
    bool isFullScreen() const override;
    WindowPlacement placement() const override;
    void setPosition(int32_t x, int32_t y) override;
    Point clientOrigin() const override;
    Size clientSize() const override;
    Size drawableSize() const override;
    FrameInsets frameInsets() const override;
    void setTitle(const std::u16string& title) override;
    bool setIcon(std::span<const uint32_t> argb, int32_t width, int32_t height) override;
    WindowId id() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A window id with no window behind it, for senders and receivers that only need an identity.
class PseudoWindow {
public:
    PseudoWindow();
    WindowId id() const { return id_; }

private:
    WindowId id_;
};

}  // namespace plat
