#pragma once

#include <cstdint>

namespace plat {

// The time source of the program. nowMs() is a modular millisecond counter: callers only ever take
// differences modulo 2^32, so the counter may wrap at any moment.
class Clock {
public:
    virtual ~Clock() = default;

    virtual uint32_t nowMs() const = 0;
    virtual void sleepMs(uint32_t ms) = 0;
    // A high-resolution counter and its ticks per second, for profiling.
    virtual uint64_t perfCounter() const = 0;
    virtual uint64_t perfFrequency() const = 0;
};

// Monotonic wall time. The epoch offset is added to every reading of nowMs(); tests set it just below 2^32
// so that the counter wraps while they run.
class RealClock final : public Clock {
public:
    explicit RealClock(uint32_t epochOffsetMs = 0);

    uint32_t nowMs() const override;
    void sleepMs(uint32_t ms) override;
    uint64_t perfCounter() const override;
    uint64_t perfFrequency() const override;

private:
    uint64_t startNs_;
    uint32_t epochOffsetMs_;
};

// The process-wide real clock.
Clock& systemClock();

}  // namespace plat
