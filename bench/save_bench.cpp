// One save of pref.dat, in milliseconds of wall time (the goal is at most 5 ms), on a file in a folder of the
// system's temporary folder (QUILLORY_BENCH_DIR names another: the disk a player's data folder is on). Rows:
//   Save/ours/<profiles>    PrefsFile::Save of the current profile among that many: the lock, the whole file
//                           read, changed in memory, written to a temporary file, flushed, renamed over the old
//                           one, the folder flushed
//   Save/behind/<profiles>  PrefsFile::SaveInBackground, as the day's end saves: what the calling thread spends (the
//                           lock, the read, the bytes made, the worker started); the worker's write is waited for
//                           outside the timing
//   Save/floor/<profiles>   plat::writeFileAtomic of the same bytes alone: the least any save that survives a
//                           crash costs on this disk (no outside peer writes this file)

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/files/file_io.h"
#include "shell/save/prefs_file.h"

namespace {

class BenchFolder {
public:
    BenchFolder() {
        const char* base = std::getenv("QUILLORY_BENCH_DIR");
        std::random_device random;
        path_ = (std::filesystem::path(base && *base ? base : std::filesystem::temp_directory_path().c_str()) /
                 ("quillory-save-bench-" + std::to_string(random())))
                    .string();
        std::filesystem::create_directories(path_);
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A store on a fresh file with that many profiles, the last one current.
void MakeProfiles(PrefsFile* store, int profiles) {
    store->Load();
    for (int n = 0; n < profiles; ++n) {
        store->CreateProfile(u"Player " + std::u16string(1, static_cast<char16_t>(u'A' + n % 26)),
                             [n](ProfileRecord& p) { p.progress = 1 + n % 60; });
    }
}

// Saves the current profile again and again: at once (Save), or behind (SaveInBackground, as the day's end saves:
// the worker's write is waited for outside the timing).
void SaveProfile(benchmark::State& state, bool behind) {
    const BenchFolder folder;
    PrefsFile store;
    store.SetPath(folder.File("pref.dat"));
    MakeProfiles(&store, static_cast<int>(state.range(0)));
    int score = 0;
    for (auto _ : state) {
        store.GetProfile().bestScores[1] = ++score;
        if (!(behind ? store.SaveInBackground() : store.Save())) state.SkipWithError("the save failed");
        if (behind) {
            state.PauseTiming();
            store.ListProfiles();  // reads the file once the worker has written it
            state.ResumeTiming();
        }
    }
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(folder.File("pref.dat")));
}

void SaveFloor(benchmark::State& state) {
    const BenchFolder folder;
    PrefsFile store;
    const std::string path = folder.File("pref.dat");
    store.SetPath(path);
    MakeProfiles(&store, static_cast<int>(state.range(0)));
    std::string bytes;
    plat::readWholeFile(path, &bytes);
    for (auto _ : state) {
        bytes[7320 + 296 + 4] ^= 1;
        if (!plat::writeFileAtomic(path, bytes)) state.SkipWithError("the write failed");
    }
}

}  // namespace

BENCHMARK_CAPTURE(SaveProfile, ours, false)
    ->Name("Save/ours")
    ->Arg(3)
    ->Arg(100)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SaveProfile, behind, true)
    ->Name("Save/behind")
    ->Arg(3)
    ->Arg(100)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SaveFloor)->Name("Save/floor")->Arg(3)->Arg(100)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
