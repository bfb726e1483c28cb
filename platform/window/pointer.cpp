#include "platform/window/pointer.h"

#include <utility>

namespace plat {

namespace {

uint64_t pack(int32_t x, int32_t y) { return uint64_t(uint32_t(x)) | (uint64_t(uint32_t(y)) << 32); }

}  // namespace

Pointer::Pointer(std::function<bool(bool)> captureHook) : captureHook_(std::move(captureHook)) {}

Point Pointer::position() const {
    const uint64_t p = position_.load(std::memory_order_acquire);
    return {int32_t(uint32_t(p)), int32_t(uint32_t(p >> 32))};
}

WindowId Pointer::window() const { return inside_.load(std::memory_order_acquire); }

bool Pointer::insideClient(WindowId window, const Rect& clientRect) const {
    return window != 0 && this->window() == window && clientRect.contains(position());
}

void Pointer::capture(WindowId window) {
    if (window == 0) return;
    captured_ = window;
    // The window system may not offer capture (headless drivers do not); the pump still reports every
    // motion inside the window, which is all the framework needs.
    if (captureHook_) captureHook_(true);
}

void Pointer::release() {
    if (captured_ == 0) return;
    captured_ = 0;
    if (captureHook_) captureHook_(false);
}

void Pointer::moved(WindowId window, int32_t x, int32_t y) {
    position_.store(pack(x, y), std::memory_order_release);
    // A motion report means the pointer is over the window (or captured by it, in which case the position
    // decides whether it counts as inside).
    inside_.store(window, std::memory_order_release);
}

void Pointer::entered(WindowId window) { inside_.store(window, std::memory_order_release); }

void Pointer::left(WindowId window) {
    WindowId expected = window;
    inside_.compare_exchange_strong(expected, 0, std::memory_order_acq_rel);
}

}  // namespace plat
