#pragma once

#include "platform/window/events.h"

#include <vector>

namespace plat {

// Has no events of its own (tests inject them through Events::inject) and records the requests.
class FakeEventBackend final : public EventBackend {
public:
    void poll(std::vector<Event>&) override {}
    bool capturePointer(bool on) override;
    void allowScreenSaver() override { ++screenSaverAllowed; }

    bool captureSucceeds = false;
    std::vector<bool> captureCalls;
    int screenSaverAllowed = 0;
};

}  // namespace plat
