#pragma once

#include "platform/window/events.h"

#include <functional>
#include <vector>

namespace plat {

// Has no events of its own (tests inject them through Events::inject) and records the requests.
class FakeEventBackend final : public EventBackend {
public:
    void poll(std::vector<Event>&) override {}
    bool capturePointer(bool on) override;
    void allowScreenSaver() override { ++screenSaverAllowed; }
    void setLostHandler(std::function<bool()> handler) override { lostHandler = std::move(handler); }

    bool captureSucceeds = false;
    std::vector<bool> captureCalls;
    int screenSaverAllowed = 0;
    // What the program asked to run when the window system is lost; a test calls it as the loss would.
    std::function<bool()> lostHandler;
};

}  // namespace plat
