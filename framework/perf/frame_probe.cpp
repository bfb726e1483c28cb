#include "framework/perf/frame_probe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/system/debug_output.h"

namespace Plix {

void FrameProbe::Presented(Clock::time_point now)
{
    if (!mStarted) {
        mStarted = true;
        mReported = now;
    } else {
        const auto work = std::max(now - mLast - mSlept, Clock::duration::zero());
        mWork.push_back(std::chrono::duration<double, std::milli>(work).count());
    }
    mLast = now;
    mSlept = {};
    if (now - mReported >= kReportEvery) {
        const std::string line = Summary(std::move(mWork));
        if (!line.empty())
            plat::developerOutput(line + "\n");
        mWork.clear();
        mReported = now;
    }
}

std::string FrameProbe::Summary(std::vector<double> workMs)
{
    if (workMs.empty())
        return {};
    std::sort(workMs.begin(), workMs.end());
    // The nearest rank: the smallest value at or above the share of the frames.
    const auto rank = [&workMs](double share) {
        const std::size_t index = static_cast<std::size_t>(std::ceil(share * static_cast<double>(workMs.size())));
        return workMs[std::min(workMs.size(), std::max<std::size_t>(index, 1)) - 1];
    };
    char line[128];
    std::snprintf(line, sizeof line, "frames: %zu, median %.2f ms, p99 %.2f ms, longest %.2f ms", workMs.size(),
                  rank(0.5), rank(0.99), workMs.back());
    return line;
}

}  // namespace Plix
