#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace Plix {

// The main thread's work for each presented frame: the wall time from one present to the next less what the loop
// slept in between (updates, drawing, presenting, and any stall such as a picture decoded in play). With developer
// output on, every five seconds one line sums up that stretch's frames (see Summary), and each frame whose work
// ran over kLongFrame is told on its own line with where its time went (see LongFrame). Beside the work, each
// frame's drawing and presenting alone are summed up too: what the frame cost the display, without the updates.
class FrameProbe {
public:
    using Clock = std::chrono::steady_clock;

    // The parts of a frame that are timed on their own; the rest of the work is "other".
    enum class Part : uint8_t { Events, Update, Draw, Present, Count };

    // A frame whose work ran this long is told on its own line.
    static constexpr auto kLongFrame = std::chrono::milliseconds(5);

    // The loop slept this long since the last present.
    void Slept(Clock::duration slept) { mSlept += slept; }
    // One part of the frame took this long (each update is given on its own).
    void Spent(Part part, Clock::duration spent);
    // A frame was presented; cpuNs is the main thread's processor time so far (for long frames' lines).
    void Presented(Clock::time_point now = Clock::now(), uint64_t cpuNs = 0);

    // The work of the frames presented since the last report, in milliseconds; and of each, its draw and present.
    const std::vector<double>& Unreported() const { return mWork; }
    const std::vector<double>& UnreportedDrawPresent() const { return mDrawPresent; }

    // "frames: N, median X ms, p99 Y ms, longest Z ms; draw + present median A ms, p99 B ms" of the frames' work
    // and of their draws and presents, in milliseconds (one of each a frame); empty for no frames.
    static std::string Summary(std::vector<double> workMs, std::vector<double> drawPresentMs);

    // Where a frame's time went, in milliseconds.
    struct Split {
        double work = 0;
        double cpu = 0;
        std::array<double, size_t(Part::Count)> parts{};
        int updates = 0;
        double longestUpdate = 0;
        // The frame's start (the present before it) and its present, in seconds on the monotonic clock.
        double from = 0;
        double to = 0;
    };
    // "long frame: W ms (cpu C): events E, updates N (U ms, longest L), draw D, present P, other O, from S to T":
    // a wait (on the window system, a lock or the processor) shows as work well above the main thread's
    // processor time C; S and T place the frame among samples a profiler took on the monotonic clock.
    static std::string LongFrame(const Split& split);

    // Times a part of the frame from its construction to its end.
    class Timed {
    public:
        Timed(FrameProbe& probe, Part part) : mProbe(probe), mPart(part), mStart(Clock::now()) {}
        ~Timed() { mProbe.Spent(mPart, Clock::now() - mStart); }
        Timed(const Timed&) = delete;
        Timed& operator=(const Timed&) = delete;

    private:
        FrameProbe& mProbe;
        Part mPart;
        Clock::time_point mStart;
    };

private:
    static constexpr auto kReportEvery = std::chrono::seconds(5);

    bool mStarted = false;
    Clock::time_point mLast;
    Clock::time_point mReported;
    Clock::duration mSlept{};
    uint64_t mLastCpuNs = 0;
    std::array<Clock::duration, size_t(Part::Count)> mParts{};
    int mUpdates = 0;
    Clock::duration mLongestUpdate{};
    std::vector<double> mWork;
    std::vector<double> mDrawPresent;
};

}  // namespace Plix
