#include "platform/clock.h"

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
    const uint64_t elapsedMs = (steadyNs() - startNs_) / 1'000'000u;
    // Truncation to 32 bits is the intended wrap.
    return static_cast<uint32_t>(epochOffsetMs_ + elapsedMs);
}

void RealClock::sleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

uint64_t RealClock::perfCounter() const { return steadyNs(); }

uint64_t RealClock::perfFrequency() const { return 1'000'000'000u; }

FakeClock::FakeClock(uint32_t startMs) : startMs_(startMs) {}

uint32_t FakeClock::nowMs() const {
    return static_cast<uint32_t>(startMs_.load(std::memory_order_acquire) +
                                 elapsedMs_.load(std::memory_order_acquire));
}

void FakeClock::sleepMs(uint32_t ms) {
    sleptMs_.fetch_add(ms, std::memory_order_acq_rel);
    advance(ms);
}

// Microseconds, so that profiling code sees a counter finer than nowMs().
uint64_t FakeClock::perfCounter() const { return elapsedMs_.load(std::memory_order_acquire) * 1000u; }

uint64_t FakeClock::perfFrequency() const { return 1'000'000u; }

void FakeClock::advance(uint32_t ms) { elapsedMs_.fetch_add(ms, std::memory_order_acq_rel); }

void FakeClock::set(uint32_t ms) {
    // Shift the start so that start + elapsed lands on ms (mod 2^32); elapsed itself never goes back.
    startMs_.store(ms - static_cast<uint32_t>(elapsedMs_.load(std::memory_order_acquire)),
                   std::memory_order_release);
}

uint64_t FakeClock::sleptMs() const { return sleptMs_.load(std::memory_order_acquire); }

Clock& systemClock() {
    static RealClock clock;
    return clock;
}

}  // namespace plat
