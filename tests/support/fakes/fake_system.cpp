/*
 * Keeps debug text, screen-saver requests and a command line under one mutex, so a test can read
 * back from any thread what the code under test asked of the system.
 */
#include "tests/support/fakes/fake_system.h"

namespace plat {

void FakeSystem::debugOutput(std::string_view text) {
    std::lock_guard lock(mutex_);
    // Pieces are appended with no separator, so debugText() returns every piece run together in
    // call order.
    debugText_ += text;
}

void FakeSystem::allowScreenSaver(bool allow) {
    std::lock_guard lock(mutex_);
    screenSaverCalls_.push_back(allow);
}

std::string FakeSystem::commandLine() const {
    std::lock_guard lock(mutex_);
    return commandLine_;
}

void FakeSystem::setCommandLine(std::string line) {
    std::lock_guard lock(mutex_);
    commandLine_ = std::move(line);
}

std::string FakeSystem::debugText() const {
    std::lock_guard lock(mutex_);
    return debugText_;
}

std::vector<bool> FakeSystem::screenSaverCalls() const {
    std::lock_guard lock(mutex_);
    return screenSaverCalls_;
}

}  // namespace plat
