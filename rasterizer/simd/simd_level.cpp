/*
 * Picks which vector level the kernels use. Detect probes an x86 CPU, and CpuLevel caches that
 * result in a function-local static. Active holds an atomic level, seeded on first use from
 * QUILLORY_SIMD and never above the CPU's level. ActiveLevel reads it relaxed on every kernel
 * call, and ForceLevel swaps in a new level capped at CpuLevel and hands back the old one.
 */
#include "rasterizer/simd/simd_level.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace Plix::simd {

namespace {

Level Detect() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) {
        return Level::Avx2;
    }
    if (__builtin_cpu_supports("sse2")) {
        return Level::Sse2;
    }
#endif
    return Level::Scalar;
}

// This relies on the enum's order Scalar 0 < Sse2 1 < Avx2 2, so Lower(Sse2, Avx2) and Lower(Avx2,
// Sse2) both give Sse2.
Level Lower(Level a, Level b) { return static_cast<int>(a) < static_cast<int>(b) ? a : b; }

Level FromEnvironment(Level cpu) {
    const char* wanted = std::getenv("QUILLORY_SIMD");
    if (!wanted) {
        return cpu;
    }
    if (std::strcmp(wanted, "scalar") == 0) {
        return Level::Scalar;
    }
    if (std::strcmp(wanted, "sse2") == 0) {
        return Lower(Level::Sse2, cpu);
    }
    return cpu;  // "avx2", or a name we do not know: the best there is
}

std::atomic<Level>& Active() {
    // The static is built on the first call, so the environment is read once per process and later
    // changes to QUILLORY_SIMD are ignored.
    static std::atomic<Level> level{FromEnvironment(CpuLevel())};
    return level;
}

}  // namespace

Level CpuLevel() {
    static const Level level = Detect();
    return level;
}

Level ActiveLevel() { return Active().load(std::memory_order_relaxed); }

// The request is capped at the CPU's level, so ForceLevel(Avx2) on a CPU with only SSE2 stores
// Sse2.
Level ForceLevel(Level level) { return Active().exchange(Lower(level, CpuLevel()), std::memory_order_relaxed); }

const char* LevelName(Level level) {
    switch (level) {
        case Level::Scalar: return "scalar";
        case Level::Sse2: return "sse2";
        case Level::Avx2: return "avx2";
    }
    return "?";
}

}  // namespace Plix::simd
