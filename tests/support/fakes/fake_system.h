#pragma once

#include "platform/system/system.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Records what was asked of it.
class FakeSystem final : public System {
public:
    void debugOutput(std::string_view text) override;
    bool isTabletPc() const override { return false; }
    bool screenSaverEnabled() const override { return false; }
    void allowScreenSaver(bool allow) override;
    std::string commandLine() const override;

    void setCommandLine(std::string line);
    std::string debugText() const;
    // Every allowScreenSaver argument so far, in order.
    std::vector<bool> screenSaverCalls() const;

private:
    mutable std::mutex mutex_;
    std::string commandLine_;
    std::string debugText_;
    std::vector<bool> screenSaverCalls_;
};

}  // namespace plat
