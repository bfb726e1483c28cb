// An animation file's record found by name, as every change of animation asks it (a busy day asks ~10,000 times):
// the file's hashed table of names beside the peers it stands for, on names shaped like the held items' file (one
// long shared beginning, then skin, orientation and product), nine look-ups in ten found.
//
//   Hashed      AnmFile::FindRecord with its table (IndexNames)
//   Walk        AnmFile::FindRecord without a table: each record's name compared in turn
//   Sorted      a binary search over the names in order (what the file's index used to be)
//   Unordered   std::unordered_map<std::string_view, int> keyed by name

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/anm/anm_file.h"

namespace {

struct Names {
    AnmFile file;
    std::vector<std::string> asked;
};

const Names& TheNames(int records)
{
    static std::unordered_map<int, Names> made;
    Names& names = made[records];
    if (!names.file.records.empty())
        return names;
    static const char* const kProducts[] = {"cake", "coffee", "tea", "juice", "icecream", "muffin", "pie", "soda"};
    for (int i = 0; names.file.records.size() < static_cast<std::size_t>(records); ++i) {
        const std::string name = "held_items_skin" + std::to_string(i % 6) + "_dir" + std::to_string(i / 6 % 8) + "_" +
                                 kProducts[i / 48 % 8] + std::to_string(i / 384);
        names.file.records.push_back(AnmRecord{"", name, 0, 0});
    }
    std::mt19937 random(7);
    for (int i = 0; i < 4096; ++i) {
        std::string name = names.file.records[random() % names.file.records.size()].name;
        if (i % 10 == 9)
            name.back() = 'x';  // not in the file
        names.asked.push_back(name);
    }
    return names;
}

void Hashed(benchmark::State& state)
{
    Names names = TheNames(static_cast<int>(state.range(0)));
    names.file.IndexNames();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(names.file.FindRecord(names.asked[i++ & 4095]));
}

void Walk(benchmark::State& state)
{
    const Names& names = TheNames(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(names.file.FindRecord(names.asked[i++ & 4095]));
}

void Sorted(benchmark::State& state)
{
    const Names& names = TheNames(static_cast<int>(state.range(0)));
    std::vector<std::string_view> sorted;
    for (const AnmRecord& record : names.file.records)
        sorted.push_back(record.name);
    std::sort(sorted.begin(), sorted.end());
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string_view name = names.asked[i++ & 4095];
        const auto at = std::lower_bound(sorted.begin(), sorted.end(), name);
        benchmark::DoNotOptimize(at != sorted.end() && *at == name ? at - sorted.begin() : -1);
    }
}

void Unordered(benchmark::State& state)
{
    const Names& names = TheNames(static_cast<int>(state.range(0)));
    std::unordered_map<std::string_view, int> table;
    for (std::size_t r = 0; r < names.file.records.size(); ++r)
        table.emplace(names.file.records[r].name, static_cast<int>(r));
    std::size_t i = 0;
    for (auto _ : state) {
        const auto found = table.find(names.asked[i++ & 4095]);
        benchmark::DoNotOptimize(found == table.end() ? -1 : found->second);
    }
}

}  // namespace

// A small part's file and the held items' file (3,456 records).
BENCHMARK(Hashed)->Arg(40)->Arg(3456);
BENCHMARK(Walk)->Arg(40)->Arg(3456);
BENCHMARK(Sorted)->Arg(40)->Arg(3456);
BENCHMARK(Unordered)->Arg(40)->Arg(3456);

BENCHMARK_MAIN();
