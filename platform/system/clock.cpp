/*
 * Implements the real clock on std::chrono::steady_clock, whose nanosecond reading serves both as
 * the profiling counter and as the base for nowMs.
 */
#include "platform/system/clock.h"

#include <chrono>
#include <thread>

namespace plat {

namespace {

uint64_t steadyNs() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

}  // namespace

RealClock::RealClock(uint32_t epochOffsetMs) : startNs_(steadyNs()), epochOffsetMs_(epochOffsetMs) {}

uint32_t RealClock::nowMs() const {
    // The sum is taken in 64 bits and then cut to 32. For example, an offset of 4,294,967,000 plus
    // 500 ms elapsed gives 4,294,967,500, which wraps to 204.
    const uint64_t elapsedMs = (steadyNs() - startNs_) / 1'000'000u;
    // Truncation to 32 bits is the intended wrap.
    return static_cast<uint32_t>(epochOffsetMs_ + elapsedMs);
}

void RealClock::sleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

uint64_t RealClock::perfCounter() const { return steadyNs(); }

uint64_t RealClock::perfFrequency() const { return 1'000'000'000u; }

Clock& systemClock() {
    // Built at the first call, so the counter's zero is the moment of that call.
    static RealClock clock;
    return clock;
}

}  // namespace plat
