#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace testing_support {

// Every case that starts a thread runs under ThreadSanitizer too: that tree builds each test program from the
// sources its CMakeLists.txt lists under TSAN_SOURCES, which reach the program here as QUILLORY_TSAN_SOURCES
// (paths from the source root, separated by ':'). The watch counts the threads each case starts and keeps the
// cases that start one from a source not listed; unset, the variable turns the watch off. Under a sanitizer,
// whose runtime starts threads its own way, the watch sees nothing.
class ThreadWatch : public testing::EmptyTestEventListener {
public:
    // Null when QUILLORY_TSAN_SOURCES is not set.
    static ThreadWatch* FromEnvironment();

    void OnTestStart(const testing::TestInfo& info) override;
    void OnTestEnd(const testing::TestInfo& info) override;

    // The cases that started threads from sources not listed, each with its source.
    const std::vector<std::string>& Strays() const { return mStrays; }

private:
    explicit ThreadWatch(std::vector<std::string> listed) : mListed(std::move(listed)) {}
    bool Listed(const char* file) const;

    std::vector<std::string> mListed;
    std::vector<std::string> mStrays;
    long mStartedBefore = 0;
};

}  // namespace testing_support
