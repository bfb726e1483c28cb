// A career day's first load, as the game makes it behind its load screen: the engine over the archives of this
// build tree (shell/data.pak and loc.pak, mounted as the game mounts them), the game's 2-D display in place (the
// pictures are decoded for it, premultiplied), and the day loaded through the board's loader thread with no
// picture of it held before (every iteration starts a new engine, which is not timed).
//
// Rows: Day/N loads career day N:
//   Time      the load's wall time: from the start of the level to the board taking it over
//   cpu_ms    the processor time of the whole process over the same span (the loader, the picture workers)
//   pictures  the pictures held once the day is loaded, Mpx their pixels
//
//   day_load_bench --benchmark_repetitions=5                    every day, five times
//   day_load_bench --benchmark_filter='Day/5$'                  day 5 alone

#include <SDL.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/bench_start.h"
#include "cafe/board/kc_board_game3.h"
#include "engine/app/kc_engine.h"
#include "framework/draw/image.h"
#include "graphics/display/dd_image_factory.h"
#include "graphics/display/dd_interface.h"
#include "harness/cafe_harness.h"
#include "platform/display/display_device.h"

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// The folder of this build tree's archives (beside the program), or empty when they are not built.
std::string ArchiveFolder()
{
    const std::filesystem::path tree = bench::BuildTree();
    if (tree.empty())
        return {};
    const std::filesystem::path shell = tree / "shell";
    return std::filesystem::is_regular_file(shell / "data.pak") ? shell.string() : std::string();
}

// The engine, its café board and the game's 2-D display in a window of SDL's headless driver.
class LoadingGame {
public:
    explicit LoadingGame(const std::string& archives)
    {
        Plix::AppServices services;
        services.images = &images_;
        harness_ = std::make_unique<CafeHarness>(archives, 2026, services);
        if (!harness_->IsReady()) {
            error_ = harness_->GetError();
            return;
        }
        window_ = SDL_CreateWindow("bench", 0, 0, kScreenWidth, kScreenHeight, SDL_WINDOW_HIDDEN);
        if (!window_) {
            error_ = std::string("no window: ") + SDL_GetError();
            return;
        }
        KCEngine& engine = harness_->Engine();
        auto display = std::make_unique<Plix::DDInterface>(&engine, std::make_unique<plat::SdlDisplayDevice>());
        display->mColorDepth = 32;
        display->mIs3D = false;
        if (display->Init(SDL_GetWindowID(window_), true) != Plix::Display::ResultOk) {
            error_ = "the display did not start";
            return;
        }
        engine.UseDisplay(std::move(display));
    }

    ~LoadingGame()
    {
        harness_.reset();
        if (window_)
            SDL_DestroyWindow(window_);
    }

    const std::string& Error() const { return error_; }
    CafeHarness& Harness() { return *harness_; }

    // The pictures the engine holds and their pixels.
    void CountPictures(double& pictures, double& pixels)
    {
        pictures = 0;
        pixels = 0;
        for (Plix::Image* image : harness_->Engine().MemoryImages()) {
            pictures += 1;
            pixels += double(image->GetWidth()) * image->GetHeight();
        }
    }

private:
    Plix::DDImageFactory images_;
    std::unique_ptr<CafeHarness> harness_;
    SDL_Window* window_ = nullptr;
    std::string error_;
};

void FirstLoad(benchmark::State& state)
{
    const int day = static_cast<int>(state.range(0));
    const std::string archives = ArchiveFolder();
    if (archives.empty()) {
        state.SkipWithError("no shell/data.pak in this build tree (build the target content)");
        return;
    }
    using Clock = std::chrono::steady_clock;
    double cpuSeconds = 0;
    double pictures = 0;
    double pixels = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<LoadingGame>(archives);
        if (!game->Error().empty()) {
            state.SkipWithError(game->Error().c_str());
            return;
        }
        state.ResumeTiming();
        const std::clock_t cpuStart = std::clock();
        const Clock::time_point start = Clock::now();
        const bool loaded = game->Harness().LoadOnLoaderThread(day);
        const Clock::time_point end = Clock::now();
        cpuSeconds += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        state.PauseTiming();
        if (!loaded) {
            state.SkipWithError(game->Harness().GetError().c_str());
            return;
        }
        game->CountPictures(pictures, pixels);
        game.reset();
        state.ResumeTiming();
    }
    state.counters["cpu_ms"] = 1000.0 * cpuSeconds / static_cast<double>(state.iterations());
    state.counters["pictures"] = pictures;
    state.counters["Mpx"] = pixels / 1e6;
}

// The first day of the career the benchmarks play, and the busiest of the second and the third café.
BENCHMARK(FirstLoad)->Name("Day")->Arg(5)->Arg(35)->Arg(59)->Iterations(3)->UseManualTime()->Unit(
    benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    bool minTimeGiven = false;
    if (!bench::StartBenchmarks(argc, argv, minTimeGiven))
        return 1;
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
