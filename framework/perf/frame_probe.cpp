/*
 * Gathers the main thread's timings between presents and writes developer-output lines from them.
 * Timed scopes and Spent add into per-part sums, and Slept adds into the sleep sum. Presented
 * closes the frame: it stores the frame's work and draw-plus-present milliseconds, prints a
 * LongFrame line for a slow frame, and resets the sums. Every kReportEvery it hands the stored
 * values to Summary. The first Presented only sets the starting point, so frames are always
 * measured from one present to the next.
 */
#include "framework/perf/frame_probe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/system/debug_output.h"

namespace Plix {

namespace {

// Any clock duration as fractional milliseconds.
double Ms(FrameProbe::Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

void FrameProbe::Spent(Part part, Clock::duration spent)
{
    mParts[size_t(part)] += spent;
    if (part == Part::Update) {
        ++mUpdates;
        // The longest single update, since several updates can run in one frame.
        mLongestUpdate = std::max(mLongestUpdate, spent);
    }
}

void FrameProbe::Presented(Clock::time_point now, uint64_t cpuNs)
{
    // With no earlier present there is no frame to measure yet.
    if (!mStarted) {
        mStarted = true;
        mReported = now;
    } else {
        // Wall time since the last present less the sleep, clamped at zero when the reported sleep
        // exceeds the elapsed time. For example, 20 ms between presents with 14 ms slept gives 6
        // ms of work, which is over kLongFrame.
        const auto work = std::max(now - mLast - mSlept, Clock::duration::zero());
        mWork.push_back(Ms(work));
        mDrawPresent.push_back(Ms(mParts[size_t(Part::Draw)] + mParts[size_t(Part::Present)]));
        if (work >= kLongFrame && plat::developerOutputWanted()) {
            Split split;
            split.work = Ms(work);
            // The processor time of this frame alone, taken as the difference between two running
            // totals.
            split.cpu = double(cpuNs - mLastCpuNs) / 1e6;
            for (size_t i = 0; i < mParts.size(); ++i)
                split.parts[i] = Ms(mParts[i]);
            split.updates = mUpdates;
            split.longestUpdate = Ms(mLongestUpdate);
            split.from = std::chrono::duration<double>(mLast.time_since_epoch()).count();
            split.to = std::chrono::duration<double>(now.time_since_epoch()).count();
            plat::developerOutput(LongFrame(split) + "\n");
        }
    }
    // Per-frame sums start again from zero for the next frame.
    mLast = now;
    mLastCpuNs = cpuNs;
    mSlept = {};
    mParts = {};
    mUpdates = 0;
    mLongestUpdate = {};
    // mReported starts at the first present, so the first report comes five seconds after it.
    if (now - mReported >= kReportEvery) {
        const std::string line = Summary(std::move(mWork), std::move(mDrawPresent));
        if (!line.empty())
            plat::developerOutput(line + "\n");
        // The vectors were moved into Summary, so clear() leaves them empty before reuse.
        mWork.clear();
        mDrawPresent.clear();
        mReported = now;
    }
}

std::string FrameProbe::Summary(std::vector<double> workMs, std::vector<double> drawPresentMs)
{
    if (workMs.empty() || drawPresentMs.empty())
        return {};
    std::sort(workMs.begin(), workMs.end());
    std::sort(drawPresentMs.begin(), drawPresentMs.end());
    // The nearest rank: the smallest value at or above the share of the frames.
    const auto rank = [](const std::vector<double>& sorted, double share) {
        // For 4 frames at share 0.5, ceil gives 2, so the second smallest value is used. For 1
        // frame, ceil(0.5) is 1, giving the only value. The max and min keep the index within 1
        // and the frame count.
        const std::size_t index = static_cast<std::size_t>(std::ceil(share * static_cast<double>(sorted.size())));
        return sorted[std::min(sorted.size(), std::max<std::size_t>(index, 1)) - 1];
    };
    char line[160];
    std::snprintf(line, sizeof line,
                  "frames: %zu, median %.2f ms, p99 %.2f ms, longest %.2f ms; draw + present median %.2f ms, "
                  "p99 %.2f ms",
                  workMs.size(), rank(workMs, 0.5), rank(workMs, 0.99), workMs.back(), rank(drawPresentMs, 0.5),
                  rank(drawPresentMs, 0.99));
    return line;
}

std::string FrameProbe::LongFrame(const Split& split)
{
    const auto& p = split.parts;
    double timed = 0;
    // The parts' sum; "other" is the work not covered by them, floored at zero when the parts add
    // up to more.
    for (double ms : p)
        timed += ms;
    char line[320];
    std::snprintf(line, sizeof line,
                  "long frame: %.2f ms (cpu %.2f): events %.2f, updates %d (%.2f, longest %.2f), draw %.2f, "
                  "present %.2f, other %.2f, from %.6f to %.6f",
                  split.work, split.cpu, p[size_t(Part::Events)], split.updates, p[size_t(Part::Update)],
                  split.longestUpdate, p[size_t(Part::Draw)], p[size_t(Part::Present)],
                  std::max(split.work - timed, 0.0), split.from, split.to);
    return line;
}

}  // namespace Plix
