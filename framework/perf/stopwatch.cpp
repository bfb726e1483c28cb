/*
 * Start stores the counter's reading. Update turns the ticks since then into milliseconds using
 * the counter's frequency, and Stop and GetDuration call it only while the watch is running.
 */
#include "framework/perf/stopwatch.h"

#include "platform/system/clock.h"

namespace Plix {

Stopwatch::Stopwatch(plat::Clock* clock) : mClock(clock) {}

plat::Clock& Stopwatch::TheClock() const { return mClock != nullptr ? *mClock : plat::systemClock(); }

void Stopwatch::Start() {
    mRunning = true;
    mStart = static_cast<int64_t>(TheClock().perfCounter());
}

void Stopwatch::Update() {
    const plat::Clock& clock = TheClock();
    // The ticks are scaled by 1000 before dividing. For example, 3,000 ticks at 1,000,000 Hz give
    // 3,000,000 / 1,000,000 = 3 ms.
    const int64_t ticks = (static_cast<int64_t>(clock.perfCounter()) - mStart) * 1000;
    mElapsed = static_cast<double>(ticks) / static_cast<double>(clock.perfFrequency());
}

void Stopwatch::Stop() {
    if (mRunning) {
        Update();
        mRunning = false;
    }
}

// While running, each call reads the counter anew.
double Stopwatch::GetDuration() {
    if (mRunning) {
        Update();
    }
    return mElapsed;
}

}  // namespace Plix
