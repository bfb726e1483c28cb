/*
 * Holds what every Window shares: the icon size check, and timers passed on to the Events pump
 * under the window's id. It also hands out distinct ids for PseudoWindow.
 */
#include "platform/window/window.h"

#include "platform/window/events.h"

#include <atomic>
#include <string>

namespace plat {

namespace {

constexpr int32_t kMaxIconSide = 1024;

}  // namespace

// The product is taken in size_t, so 1024 × 1024 = 1048576 entries cannot overflow int32_t.
bool Window::iconSizeOk(std::span<const uint32_t> argb, int32_t width, int32_t height) {
    return width > 0 && height > 0 && width <= kMaxIconSide && height <= kMaxIconSide &&
           argb.size() >= size_t(width) * size_t(height);
}

void Window::setTimer(uint32_t timerId, uint32_t periodMs) {
    // Without a window, id() is 0 and the call is ignored.
    if (WindowId w = id()) events_.setTimer(w, timerId, periodMs);
}

void Window::killTimer(uint32_t timerId) {
    if (WindowId w = id()) events_.killTimer(w, timerId);
}

namespace {
// Far from the small numbers real windows get.
std::atomic<WindowId> gNextPseudoId{0x7F000000};
}  // namespace

// fetch_add keeps ids distinct even across threads.
PseudoWindow::PseudoWindow() : id_(gNextPseudoId.fetch_add(1)) {}

}  // namespace plat
