#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace Plix {

// The main thread's work for each presented frame: the wall time from one present to the next less what the loop
// slept in between (updates, drawing, presenting, and any stall such as a picture decoded in play). With developer
// output on, every five seconds one line sums up that stretch's frames (see Summary).
class FrameProbe {
public:
    using Clock = std::chrono::steady_clock;

    // The loop slept this long since the last present.
    void Slept(Clock::duration slept) { mSlept += slept; }
    // A frame was presented.
    void Presented(Clock::time_point now = Clock::now());

    // The work of the frames presented since the last report, in milliseconds.
    const std::vector<double>& Unreported() const { return mWork; }

    // "frames: N, median X ms, p99 Y ms, longest Z ms" of the frames' work in milliseconds; empty for none.
    static std::string Summary(std::vector<double> workMs);

private:
    static constexpr auto kReportEvery = std::chrono::seconds(5);

    bool mStarted = false;
    Clock::time_point mLast;
    Clock::time_point mReported;
    Clock::duration mSlept{};
    std::vector<double> mWork;
};

}  // namespace Plix
