#include "tests/support/fakes/fake_clock.h"

namespace plat {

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

}  // namespace plat
