#pragma once

#include "platform/window/geometry.h"
#include "platform/window/win_msg.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace plat {

// Where the pointer is, as the message pump last saw it. The window system is not asked: injected events
// must count, and some window systems have no global pointer position. Position and inside state may be read
// from any thread; capture is main-thread only.
class Pointer {
public:
    // captureHook(true/false) asks the window system to keep (or stop keeping) the pointer for us while it
    // is outside the window; it may fail, which only means the window system does not support it.
    explicit Pointer(std::function<bool(bool)> captureHook = {});

    // The last position in the client coordinates of the window it was reported for.
    Point position() const;
    // The window the pointer is in, or 0 when it has left every window.
    WindowId window() const;
    // Whether the pointer is over this window's client area and inside clientRect (client coordinates).
    bool insideClient(WindowId window, const Rect& clientRect) const;

    void capture(WindowId window);
    void release();
    WindowId captured() const { return captured_; }

    // Fed by the message pump.
    void moved(WindowId window, int32_t x, int32_t y);
    void entered(WindowId window);
    void left(WindowId window);

private:
    std::function<bool(bool)> captureHook_;
    std::atomic<uint64_t> position_{0};  // x in the low half, y in the high half
    std::atomic<WindowId> inside_{0};
    WindowId captured_ = 0;
};

}  // namespace plat
