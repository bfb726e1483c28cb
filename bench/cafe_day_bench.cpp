// Whole café days played headless by the skilled player on the game's own content, as the levels' tuning plays
// them (cafe_sim LEVEL --player skilled): how many times faster than real time the harness plays.
//
// Rows: Day/N/S plays day N on seed S, one play an iteration:
//   game_s    the game time the day's steps cover (10 ms a step)
//   load_ms   the day's load (the level file, its scene and animations, on the calling thread)
//   x_real    the game time over the wall time of the whole play, the load included
//   x_play    the same without the load: the steps alone
//   x_cpu     the game time over the process's processor time of the whole play, the load included (on a machine
//             shared with other work, the figure the wall times would give on an idle one)
// The content is the content build's folder of this build tree (build/<tree>/content/data) or the folder
// QUILLORY_BENCH_PACK names (a pack unpacked with `pak extract`); without it the rows are skipped.
//
//   cafe_day_bench --benchmark_repetitions=3                everything, three times
//   cafe_day_bench --benchmark_filter='Day/59/'             the busiest day alone

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/bench_start.h"
#include "harness/cafe_harness.h"
#include "harness/player_cafe_bot.h"

namespace {

// An hour of game time: no day lasts that long.
constexpr int kMaxSteps = 360000;

std::string ContentFolder()
{
    if (const char* named = std::getenv("QUILLORY_BENCH_PACK"); named && *named)
        return named;
    const std::filesystem::path tree = bench::BuildTree();
    if (tree.empty())
        return {};
    const std::filesystem::path data = tree / "content" / "data";
    return std::filesystem::is_regular_file(data / "cfg" / "cfg.xml") ? data.string() : std::string();
}

void PlayDay(benchmark::State& state)
{
    const int day = static_cast<int>(state.range(0));
    const auto seed = static_cast<std::uint32_t>(state.range(1));
    const std::string content = ContentFolder();
    if (content.empty()) {
        state.SkipWithError("no content (build the target content, or name an unpacked pack in QUILLORY_BENCH_PACK)");
        return;
    }
    using Clock = std::chrono::steady_clock;
    double gameSeconds = 0.0;
    double loadSeconds = 0.0;
    double wallSeconds = 0.0;
    double cpuSeconds = 0.0;
    for (auto _ : state) {
        const std::clock_t cpuStart = std::clock();
        const Clock::time_point start = Clock::now();
        CafeHarness harness(content, seed);
        // Nobody reads the trace here.
        harness.KeepTrace(false);
        if (!harness.IsReady() || !harness.Load(day)) {
            state.SkipWithError(harness.GetError().c_str());
            return;
        }
        const Clock::time_point loaded = Clock::now();
        PlayerStyle style;
        PlayerStyle::ByName("skilled", style);
        PlayerCafeBot bot(style, seed);
        if (!harness.RunBot(bot, kMaxSteps)) {
            state.SkipWithError("the day did not end");
            return;
        }
        const Clock::time_point end = Clock::now();
        cpuSeconds += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        gameSeconds += harness.Steps() * static_cast<double>(CafeHarness::kStepSeconds);
        loadSeconds += std::chrono::duration<double>(loaded - start).count();
        wallSeconds += std::chrono::duration<double>(end - start).count();
    }
    const double plays = static_cast<double>(state.iterations());
    state.counters["game_s"] = gameSeconds / plays;
    state.counters["load_ms"] = 1000.0 * loadSeconds / plays;
    state.counters["x_real"] = gameSeconds / wallSeconds;
    state.counters["x_play"] = gameSeconds / (wallSeconds - loadSeconds);
    state.counters["x_cpu"] = gameSeconds / cpuSeconds;
}

}  // namespace

// The first and the busiest days of each café, on a seed each.
BENCHMARK(PlayDay)
    ->ArgNames({"Day", "S"})
    ->Args({5, 3})
    ->Args({15, 3})
    ->Args({35, 3})
    ->Args({59, 3})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
