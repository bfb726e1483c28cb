/*
 * Drives the fake window's lifecycle and geometry from its public fields. create hands out an id
 * from a process-wide atomic counter, so every successful create gets a distinct id even across
 * fakes. reconfigure only replaces the stored desc. destroy asks the Events to kill that id's
 * timers and then drops the id.
 */
#include "tests/support/fakes/fake_window.h"

#include "platform/window/events.h"

#include <atomic>

namespace plat {

namespace {
// Well away from the small numbers real windows get.
std::atomic<WindowId> gNextFakeId{0x10000};
}  // namespace

FakeWindow::FakeWindow(Events& events) : Window(events) {}

FakeWindow::~FakeWindow() { destroy(); }

bool FakeWindow::create(const WindowDesc& d) {
    ++createCalls;
    // A create on a live window keeps its id and is handled as reconfigure, so both createCalls
    // and reconfigureCalls go up.
    if (id_ != 0) return reconfigure(d);
    if (!createSucceeds || (d.fullScreen && !fullScreenSucceeds)) return false;
    id_ = gNextFakeId.fetch_add(1);
    desc = d;
    visible = false;
    return true;
}

bool FakeWindow::reconfigure(const WindowDesc& d) {
    ++reconfigureCalls;
    if (id_ == 0) return false;
    // Only a switch into full screen can fail here; staying full screen or leaving it always
    // succeeds.
    if (d.fullScreen && !desc.fullScreen && !fullScreenSucceeds) return false;
    desc = d;
    return true;
}

void FakeWindow::destroy() {
    if (id_ == 0) return;
    // Timers are killed while id_ still holds the id they were registered under.
    events_.killTimers(id_);
    id_ = 0;
    visible = false;
}

void FakeWindow::show(ShowCommand command) {
    visible = command != ShowCommand::Hide;
    if (command == ShowCommand::Normal) state = WindowState::Normal;
}

WindowPlacement FakeWindow::placement() const {
    // The outer rect is the client rect grown by the frame insets, e.g. x = 100 and frame.left = 8
    // gives client x 108 and placement x 100, with width clientWidth + left + right.
    const Point o = clientOrigin();
    return {state, {o.x - frame.left, o.y - frame.top, desc.clientWidth + frame.left + frame.right,
                    desc.clientHeight + frame.top + frame.bottom}};
}

void FakeWindow::setPosition(int32_t x, int32_t y) {
    desc.x = x;
    desc.y = y;
}

Point FakeWindow::clientOrigin() const {
    if (desc.fullScreen) return {0, 0};
    // A centred position is placed at 0 here.
    const int32_t x = desc.x == WindowDesc::kCentered ? 0 : desc.x;
    const int32_t y = desc.y == WindowDesc::kCentered ? 0 : desc.y;
    return {x + frame.left, y + frame.top};
}

bool FakeWindow::setIcon(std::span<const uint32_t> argb, int32_t width, int32_t height) {
    if (id_ == 0 || !iconSizeOk(argb, width, height)) return false;
    // Only the width is recorded, for tests to check that an icon was accepted.
    iconWidth = width;
    return true;
}

}  // namespace plat
