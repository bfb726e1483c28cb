#pragma once

#include <cstdint>

namespace plat {
class Clock;
}

namespace Plix {

// A millisecond stopwatch on the high-resolution counter. Once stopped it keeps its last reading.
class Stopwatch {
public:
    explicit Stopwatch(plat::Clock* clock = nullptr);

    void Start();
    void Stop();
    double GetDuration();

private:
    void Update();
    plat::Clock& TheClock() const;

    plat::Clock* mClock;
    int64_t mStart = 0;
    double mElapsed = 0.0;
    bool mRunning = false;
};

}  // namespace Plix
