// A busy café frame on the 2-D road: the board's update step and its draw of a level of 60 items with 300 animated
// parts, 10 of the items walking (their parts re-sorted by depth every frame), on the display's 32-bit screen
// surface (SDL's headless driver), as the game draws when the 3-D road is refused. Rows, in microseconds:
//   Board/Update   one 10 ms step: events, items (effects, animations, idle restarts), picks, the walkers moving
//   Board/Draw     one draw of every part in depth order (the draw list rebuilt, since something walked)
//   Board/Frame    both: the whole per-frame cost of the board
// Nothing else on this machine runs this board, so there is no outside peer: the table compares each row with the
// goal of a whole busy café frame within 2 ms.
//
//   board_frame_bench                               everything, 3 repetitions each (the table takes the median)

#include <SDL.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_start.h"
#include "bench/median_rates.h"
#include "board/items/item_factory.h"
#include "board/items/item_registry.h"
#include "board/level/kc_board_game.h"
#include "board/paths/kc_move_item.h"
#include "engine/app/engine_random.h"
#include "framework/app/plix_app_base.h"
#include "framework/draw/graphics.h"
#include "graphics/display/dd_interface.h"
#include "graphics/imagefiles/image_lib_image.h"
#include "graphics/imagefiles/image_readers.h"
#include "graphics/software/software_image_factory.h"
#include "platform/display/display_device.h"
#include "tests/board/level/plain_board.h"
#include "tools/anm/anm_text.h"
#include "tools/anm/anm_writer.h"

namespace bench {
namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kItems = 60;
constexpr int kWalkers = 10;
constexpr int kPartsPerItem = 5;
constexpr int kSprite = 48;

class BenchApp : public Plix::PlixAppBase {
public:
    BenchApp() : PlixAppBase(Services()) {}

private:
    static Plix::AppServices Services()
    {
        static Plix::SoftwareImageFactory factory;
        Plix::AppServices services;
        services.images = &factory;
        return services;
    }
};

// Walks a circle of its own: the board's walker table knows only the heroine, so the bench moves the others the
// way a walk does (position, depth line, draw order).
class Circler : public KCMoveItem {
public:
    void Update() override
    {
        KCMoveItem::Update();
        mAngle += 0.02f;
        SetPosition({mCentre.x + static_cast<int>(60 * std::cos(mAngle)), mCentre.y + static_cast<int>(40 * std::sin(mAngle))});
        UpdateDepthLines();
        MarkDrawOrderDirty();
    }
    void Activate(bool on) override
    {
        KCMoveItem::Activate(on);
        mCentre = GetPosition();
        mAngle = static_cast<float>(mCentre.x % 7);
    }

private:
    Plix::Point mCentre;
    float mAngle = 0;
};

// The level never ends.
class BenchBoard : public boardtest::PlainBoard {
public:
    bool IsLevelOver() override { return false; }
};

// A 384 x 48 sheet of eight frames: a soft-edged blob whose colour turns with the frame.
bool WriteSheet(const std::string& path)
{
    ImageLib::Image sheet;
    sheet.Allocate(8 * kSprite, kSprite);
    for (int frame = 0; frame < 8; ++frame) {
        for (int y = 0; y < kSprite; ++y) {
            for (int x = 0; x < kSprite; ++x) {
                const double dx = x + 0.5 - kSprite / 2.0, dy = y + 0.5 - kSprite / 2.0;
                const double fall = std::max(0.0, 1.0 - std::sqrt(dx * dx + dy * dy) / (kSprite / 2.0));
                const auto alpha = static_cast<uint32_t>(std::lround(255 * std::min(1.0, 2 * fall)));
                sheet.GetBits()[y * 8 * kSprite + frame * kSprite + x] = alpha << 24 | (40u * frame) << 16 | 0x60A0;
            }
        }
    }
    return WritePngImage(path, sheet);
}

std::string AnmFor(const std::string& part)
{
    std::string text;
    for (const char* orient : {"b", "tr", "r", "br", "bl", "l", "tl", "t"}) {
        text += "record " + part + orient + "idle\nimage sheet.png\nmode loop\nfps 12\nmirror 0\n";
        for (int frame = 0; frame < 8; ++frame)
            text += "frame " + std::to_string(frame * kSprite) + " 0 " + std::to_string(kSprite) + " " +
                    std::to_string(kSprite) + " " + std::to_string(kSprite / 2) + " " + std::to_string(kSprite) + "\n";
    }
    AnmFile file;
    std::string bytes;
    if (!AnmTool::ParseAnmText(text, &file) || !AnmTool::EncodeAnm(file, &bytes))
        return {};
    return bytes;
}

// The level: 50 static items of five parts in rows, each with a slightly bent depth line, and 10 walking items.
std::string Scene()
{
    std::string objects;
    for (int i = 0; i < kItems; ++i) {
        const bool walker = i >= kItems - kWalkers;
        const int x = 60 + (i % 10) * 95;
        const int y = 140 + (i / 10) * 105;
        objects += std::string("<object class=\"") + (walker ? "bench_walker" : "item") + "\" name=\"item" +
                   std::to_string(i) + "\" orient=\"b\" pos_x=\"" + std::to_string(x) + "\" pos_y=\"" +
                   std::to_string(y) + "\">";
        for (int p = 0; p < kPartsPerItem; ++p) {
            objects += "<part name=\"p" + std::to_string(p) + "\" orient=\"b\" offs_x=\"" + std::to_string(p * 6 - 12) +
                       "\" offs_y=\"" + std::to_string(-p * 4) + "\"";
            if (!walker)
                objects += " order0_x=\"" + std::to_string(x - 30) + "\" order0_y=\"" + std::to_string(y - p) +
                           "\" order1_x=\"" + std::to_string(x) + "\" order1_y=\"" + std::to_string(y + 3 - p) +
                           "\" order2_x=\"" + std::to_string(x + 30) + "\" order2_y=\"" + std::to_string(y - p) + "\"";
            objects += "/>";
        }
        objects += "</object>";
    }
    return "<root><objects>" + objects + "</objects></root>";
}

std::string Placements()
{
    std::string objects;
    for (int i = 0; i < kItems; ++i)
        objects += "<object name=\"item" + std::to_string(i) + "\" anim=\"idle\"/>";
    return "<level doc=\"scene.xml\"><objects>" + objects + "</objects></level>";
}

class Cafe {
public:
    Cafe()
    {
        RegisterItemClass<Circler>("bench_walker");
        char folder[] = "/tmp/board_frame_bench.XXXXXX";
        if (!mkdtemp(folder))
            return;
        folder_ = folder;
        std::filesystem::create_directories(folder_ + "/cfg");
        std::filesystem::create_directories(folder_ + "/anm");
        std::ofstream(folder_ + "/scene.xml") << Scene();
        std::ofstream(folder_ + "/cfg/l001.xml") << Placements();
        for (int p = 0; p < kPartsPerItem; ++p) {
            const std::string name = "p" + std::to_string(p);
            std::ofstream(folder_ + "/anm/" + name + ".anm", std::ios::binary) << AnmFor(name);
        }
        if (!WriteSheet(folder_ + "/sheet.png"))
            return;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
        window_ = SDL_CreateWindow("bench", 0, 0, kScreenWidth, kScreenHeight, SDL_WINDOW_HIDDEN);
        display_ = std::make_unique<Plix::DDInterface>(&app_, device_, kScreenWidth, kScreenHeight);
        display_->mColorDepth = 32;
        if (!window_ || display_->Init(SDL_GetWindowID(window_), true) != Plix::Display::ResultOk)
            display_.reset();
        SeedEngineRandom(2026);
        loaded_ = board_.LoadLevelNow(1, false, false);
        for (int i = 0; i < 50; ++i)
            board_.Update();
    }
    ~Cafe()
    {
        board_.Shutdown();
        display_.reset();
        if (window_)
            SDL_DestroyWindow(window_);
        if (!previous_.empty())
            std::filesystem::current_path(previous_);
        if (!folder_.empty())
            std::filesystem::remove_all(folder_);
        std::erase_if(gItemClassTable, [](const ItemClassEntry& e) { return std::string_view(e.keyword) == "bench_walker"; });
    }

    bool Ready(benchmark::State& state)
    {
        if (!loaded_ || gItems.size() != kItems) {
            state.SkipWithError("the level did not load");
            return false;
        }
        if (!display_) {
            state.SkipWithError("no display");
            return false;
        }
        return true;
    }

    BenchBoard& Board() { return board_; }
    Plix::Image& Screen() { return *display_->GetScreenImage(); }

private:
    BenchApp app_;
    BenchBoard board_;
    SDL_Window* window_ = nullptr;
    plat::SdlDisplayDevice device_;
    std::unique_ptr<Plix::DDInterface> display_;
    std::string folder_;
    std::filesystem::path previous_;
    bool loaded_ = false;
};

void Run(benchmark::State& state, bool update, bool draw)
{
    Cafe cafe;
    if (!cafe.Ready(state))
        return;
    // As the screen draw does on the display's surface.
    Plix::Graphics g(&cafe.Screen());
    g.SetFastStretch(true);
    for (auto _ : state) {
        if (update)
            cafe.Board().Update();
        if (draw) {
            cafe.Board().SetDrawOrderDirty();
            cafe.Board().Draw(g);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["parts"] = static_cast<double>(kItems * kPartsPerItem);
}

const char* const kRows[] = {"Board/Update", "Board/Draw", "Board/Frame"};

class Reporter : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        rates_.Add(runs);
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::ostream& out = GetOutputStream();
        char line[160];
        std::snprintf(line, sizeof line, "\n%-16s %12s %14s\n", "busy café", "ms", "share of 2 ms");
        out << line;
        for (const char* row : kRows) {
            const double perSecond = rates_.PerSecond(row);
            if (perSecond <= 0)
                continue;
            const double ms = 1000 / perSecond;
            std::snprintf(line, sizeof line, "%-16s %12s %14s\n", row, Figure(ms, 3).c_str(),
                          Figure(ms / 2.0, 2).c_str());
            out << line;
        }
        out << "(60 items, 300 parts, 10 walking; the goal is a whole busy frame within 2 ms; no peer runs this "
               "board)\n";
        out.flush();
    }

private:
    MedianRates rates_;
};

}  // namespace
}  // namespace bench

int main(int argc, char** argv)
{
    bool repetitionsGiven = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0)
            repetitionsGiven = true;
    }
    bool minTimeGiven = false;
    if (!bench::StartBenchmarks(argc, argv, minTimeGiven))
        return 1;
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    bench::Reporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                   : benchmark::ConsoleReporter::OO_Tabular);
    const auto add = [&](const char* name, auto run) {
        auto* b = benchmark::RegisterBenchmark(name, run);
        b->Unit(benchmark::kMicrosecond);
        if (!minTimeGiven)
            b->MinTime(0.2);
        if (!repetitionsGiven)
            b->Repetitions(3);
    };
    add("Board/Update", [](benchmark::State& s) { bench::Run(s, true, false); });
    add("Board/Draw", [](benchmark::State& s) { bench::Run(s, false, true); });
    add("Board/Frame", [](benchmark::State& s) { bench::Run(s, true, true); });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
