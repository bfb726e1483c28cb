// The board's depth sorting and path finding on a busy café: 58 static items of one depth line and four parts
// hanging on it (290 parts) with 10 parts of walking items, and a walking graph of 60 points. Rows, in
// microseconds per call:
//   ZOrder/Build          the coverage map made from the registered lines and the static order (relations and
//                         walk; once per level)
//   ZOrder/Register       the whole per-level work: clearing, registering every part and Build
//   ZOrder/DrawList       a dirty rebuild of the draw list (every frame in which something walked): five walkers
//                         of two parts; 18 of five parts each, 40 to 160 pixels wide (a full café); and the full
//                         café with the caches filled by other work before each rebuild, as a frame's drawing
//                         leaves them (32 MB written between rebuilds, outside the timing; cold:1)
//   Path/FindPath         shortest paths between 16 fixed pairs of points, per path
// There is no outside peer for these: nothing else on this machine orders parts by depth lines or walks these
// graphs. The goal they serve is a whole busy café frame at 60 frames a second, within 16.7 ms (board_frame_bench
// measures that frame).

#include <algorithm>
#include <cstddef>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "board/depth/kc_depth_part.h"
#include "board/depth/kc_z_order.h"
#include "board/paths/kc_path_graph.h"
#include "engine/xml/xml_access.h"

namespace {

class Part final : public KCDepthPart {
public:
    Part(std::string name, Plix::Point p0, Plix::Point p1, Plix::Point p2, KCDepthPart* parent)
        : mName(std::move(name)), mPoints{p0, p1, p2}, mParent(parent)
    {
    }
    Plix::Point GetOrderPoint(int i) const override { return mPoints[i]; }
    KCDepthPart* GetZParent() const override { return mParent; }
    std::string GetItemName() const override { return "bench"; }
    std::string GetPartName() const override { return mName; }

private:
    std::string mName;
    Plix::Point mPoints[kOrderPoints];
    KCDepthPart* mParent;
};

struct Cafe {
    std::vector<std::unique_ptr<Part>> parts;
    std::vector<std::pair<Part*, bool>> registrations;  // part, movable

    // walkers walking items of partsEach parts; busy ones are of several widths.
    explicit Cafe(int walkers = 5, int partsEach = 2)
    {
        std::mt19937 random(2024);
        auto jitter = [&](int range) { return static_cast<int>(random() % (2 * range + 1)) - range; };
        // Items on a loose grid, each a slightly bent depth line with four parts hanging on it.
        for (int item = 0; item < 58; ++item) {
            const int x = 20 + (item % 8) * 125 + jitter(10);
            const int y = 120 + (item / 8) * 85 + jitter(10);
            const int width = 60 + static_cast<int>(random() % 60);
            Part* line = Add("line", {x, y}, {x + width / 2, y + jitter(6)}, {x + width, y}, nullptr, false);
            for (int hanging = 0; hanging < 4; ++hanging)
                Add("part", {}, {}, {}, line, false);
        }
        // Walkers between the rows.
        for (int walker = 0; walker < walkers; ++walker) {
            const int x = 100 + (walker * 180) % 900, y = 160 + (walker * 110) % 600;
            const int half = partsEach > 2 ? 20 + static_cast<int>(random() % 60) : 20;
            for (int part = 0; part < partsEach; ++part)
                Add("walker", {x - half, y}, {x, y}, {x + half, y}, nullptr, true);
        }
    }

    Part* Add(const char* name, Plix::Point p0, Plix::Point p1, Plix::Point p2, KCDepthPart* parent, bool movable)
    {
        parts.push_back(std::make_unique<Part>(name, p0, p1, p2, parent));
        registrations.emplace_back(parts.back().get(), movable);
        return parts.back().get();
    }

    void Register(KCZOrder& order) const
    {
        order.Clear();
        for (const auto& [part, movable] : registrations)
            order.AddPart(part, movable);
        order.Build();
    }
};

void ZOrder_Build(benchmark::State& state)
{
    const Cafe cafe;
    auto order = std::make_unique<KCZOrder>();
    cafe.Register(*order);
    for (auto _ : state) {
        order->Build();
        benchmark::DoNotOptimize(order->GetStaticOrder().data());
    }
    state.counters["static_parts"] = static_cast<double>(order->GetStaticOrder().size());
}
BENCHMARK(ZOrder_Build)->Unit(benchmark::kMicrosecond);

void ZOrder_Register(benchmark::State& state)
{
    const Cafe cafe;
    auto order = std::make_unique<KCZOrder>();
    for (auto _ : state) {
        cafe.Register(*order);
        benchmark::DoNotOptimize(order->GetStaticOrder().data());
    }
}
BENCHMARK(ZOrder_Register)->Unit(benchmark::kMicrosecond);

// Arguments: walkers, parts each, and whether the caches are filled by other work before each rebuild.
void ZOrder_DrawList(benchmark::State& state)
{
    const Cafe cafe(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const bool cold = state.range(2) != 0;
    auto order = std::make_unique<KCZOrder>();
    cafe.Register(*order);
    std::vector<unsigned char> other(cold ? std::size_t{32} << 20 : 0);
    unsigned char round = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            std::fill(other.begin(), other.end(), ++round);
            benchmark::DoNotOptimize(other.data());
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(order->GetDrawList(true).data());
    }
    state.counters["drawn_parts"] = static_cast<double>(order->GetDrawList(false).size());
}
BENCHMARK(ZOrder_DrawList)
    ->ArgNames({"walkers", "parts", "cold"})
    ->Args({5, 2, 0})
    ->Args({18, 5, 0})
    ->Args({18, 5, 1})
    ->Unit(benchmark::kMicrosecond);

void Path_FindPath(benchmark::State& state)
{
    // A 10 x 6 grid of points 100 px apart with its rows, columns and every third diagonal.
    std::string points, edges;
    auto name = [](int column, int row) { return "p" + std::to_string(column) + "_" + std::to_string(row); };
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 10; ++column) {
            points += "<point name='" + name(column, row) + "' x='" + std::to_string(column * 100) + "' y='" +
                      std::to_string(row * 100) + "' direction='b'/>";
            if (column + 1 < 10)
                edges += "<edge p1='" + name(column, row) + "' p2='" + name(column + 1, row) + "'/>";
            if (row + 1 < 6)
                edges += "<edge p1='" + name(column, row) + "' p2='" + name(column, row + 1) + "'/>";
            if (column + 1 < 10 && row + 1 < 6 && (column + row) % 3 == 0)
                edges += "<edge p1='" + name(column, row) + "' p2='" + name(column + 1, row + 1) + "'/>";
        }
    }
    XmlDocument document;
    XmlLoadBytes("<graph><points>" + points + "</points><edges>" + edges + "</edges></graph>", document);
    KCPathGraph graph;
    graph.Load(XmlSelectNode(document.Node(), "graph"));
    std::mt19937 random(7);
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int i = 0; i < 16; ++i) {
        pairs.emplace_back(name(static_cast<int>(random() % 10), static_cast<int>(random() % 6)),
                           name(static_cast<int>(random() % 10), static_cast<int>(random() % 6)));
        if (pairs.back().first == pairs.back().second)
            pairs.back().second = name(9, 5) == pairs.back().first ? name(0, 0) : name(9, 5);
    }
    for (auto _ : state) {
        for (const auto& [from, to] : pairs)
            benchmark::DoNotOptimize(graph.FindPath(from, to));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pairs.size()));
}
BENCHMARK(Path_FindPath)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
