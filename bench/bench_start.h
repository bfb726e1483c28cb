#pragma once

// The start shared by the benchmark programs that talk to SDL.

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <benchmark/benchmark.h>

namespace bench {

// Keeps SDL away from any display (no window is ever opened), takes the benchmark flags and tells whether the
// user chose --benchmark_min_time. False when an argument is not understood.
inline bool StartBenchmarks(int& argc, char** argv, bool& minTimeGiven) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    minTimeGiven = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--benchmark_min_time", 20) == 0) minTimeGiven = true;
    }
    benchmark::Initialize(&argc, argv);
    return !benchmark::ReportUnrecognizedArguments(argc, argv);
}

// The build tree this benchmark program was built in (the folder above its bench/), or empty when the program
// cannot tell where it lies.
inline std::filesystem::path BuildTree() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : exe.parent_path().parent_path();
}

}  // namespace bench
