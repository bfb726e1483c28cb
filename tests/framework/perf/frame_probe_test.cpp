#include "framework/perf/frame_probe.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameProbe, SumsUpTheFramesWorkAndTheirDrawsAndPresentsByNearestRank)
{
    EXPECT_EQ(Plix::FrameProbe::Summary({}, {}), "");
    EXPECT_EQ(Plix::FrameProbe::Summary({2.0}, {0.5}),
              "frames: 1, median 2.00 ms, p99 2.00 ms, longest 2.00 ms; draw + present median 0.50 ms, p99 0.50 ms");
    // 200 frames of 1..200 ms in any order: the 100th is the median, the 198th the 99th percentile; their draws
    // and presents (a tenth of each, in another order) are ranked on their own.
    std::vector<double> work;
    std::vector<double> drawPresent;
    for (int i = 200; i >= 1; --i) {
        work.push_back(i);
        drawPresent.push_back((201 - i) / 10.0);
    }
    EXPECT_EQ(Plix::FrameProbe::Summary(work, drawPresent),
              "frames: 200, median 100.00 ms, p99 198.00 ms, longest 200.00 ms; draw + present median 10.00 ms, "
              "p99 19.80 ms");
}

TEST(FrameProbe, AFramesWorkIsTheTimeBetweenPresentsLessTheSleeps)
{
    using namespace std::chrono_literals;
    Plix::FrameProbe probe;
    const auto t0 = Plix::FrameProbe::Clock::time_point{} + 1h;
    probe.Presented(t0);
    probe.Slept(7ms);
    probe.Spent(Plix::FrameProbe::Part::Update, 1ms);
    probe.Spent(Plix::FrameProbe::Part::Draw, 250us);
    probe.Slept(1ms);
    probe.Spent(Plix::FrameProbe::Part::Present, 500us);
    probe.Presented(t0 + 10ms);
    // Sleeps longer than the gap (a coarse clock) count as no work, never as negative work.
    probe.Slept(30ms);
    probe.Presented(t0 + 30ms);
    EXPECT_EQ(probe.Unreported(), (std::vector<double>{2.0, 0.0}));
    // Of the first, its draw and present alone; the second drew and presented nothing that was timed.
    EXPECT_EQ(probe.UnreportedDrawPresent(), (std::vector<double>{0.75, 0.0}));
    // Five seconds on, the stretch is reported and a new one begins.
    probe.Presented(t0 + 6s);
    EXPECT_TRUE(probe.Unreported().empty());
    EXPECT_TRUE(probe.UnreportedDrawPresent().empty());
    probe.Presented(t0 + 6s + 3ms);
    EXPECT_EQ(probe.Unreported(), (std::vector<double>{3.0}));
}

TEST(FrameProbe, ALongFrameIsToldWithWhereItsTimeWent)
{
    using Part = Plix::FrameProbe::Part;
    Plix::FrameProbe::Split split;
    split.work = 40.0;
    split.cpu = 3.0;
    split.parts[size_t(Part::Events)] = 0.5;
    split.parts[size_t(Part::Update)] = 2.0;
    split.parts[size_t(Part::Draw)] = 1.5;
    split.parts[size_t(Part::Present)] = 35.0;
    split.updates = 2;
    split.longestUpdate = 1.25;
    split.from = 120.5;
    split.to = 120.540002;
    // The work outside the timed parts is "other"; a wait shows as work far above the processor time.
    EXPECT_EQ(Plix::FrameProbe::LongFrame(split),
              "long frame: 40.00 ms (cpu 3.00): events 0.50, updates 2 (2.00, longest 1.25), draw 1.50, "
              "present 35.00, other 1.00, from 120.500000 to 120.540002");
    split.parts[size_t(Part::Present)] = 45.0;  // parts timed past the frame's work never give negative "other"
    EXPECT_EQ(Plix::FrameProbe::LongFrame(split),
              "long frame: 40.00 ms (cpu 3.00): events 0.50, updates 2 (2.00, longest 1.25), draw 1.50, "
              "present 45.00, other 0.00, from 120.500000 to 120.540002");
}

}  // namespace
