#pragma once

#include "platform/system/clock.h"

#include <atomic>
#include <cstdint>

namespace plat {

// Time that moves only when told to. sleepMs() advances it by the amount slept. Safe to read from other
// threads while a test moves it.
class FakeClock final : public Clock {
public:
    // Starts 65 s before the counter wraps, so that tests cross the wrap by default.
    static constexpr uint32_t kDefaultStartMs = 0xFFFF0000u;

    explicit FakeClock(uint32_t startMs = kDefaultStartMs);

    uint32_t nowMs() const override;
    void sleepMs(uint32_t ms) override;
    uint64_t perfCounter() const override;
    uint64_t perfFrequency() const override;

    void advance(uint32_t ms);
    // Makes nowMs() read ms from here on; the perf counter keeps running forward.
    void set(uint32_t ms);
    // Total milliseconds spent in sleepMs() since construction.
    uint64_t sleptMs() const;

private:
    std::atomic<uint64_t> elapsedMs_{0};  // since construction, never wraps
    std::atomic<uint64_t> sleptMs_{0};
    std::atomic<uint32_t> startMs_;
};

}  // namespace plat
