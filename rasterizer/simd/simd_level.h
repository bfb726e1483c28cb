#pragma once

// Which vector instructions the pixel kernels use. The level is chosen once, on first use: the best the CPU
// offers, or a lower one named by QUILLORY_SIMD (scalar, sse2, avx2; a level the CPU lacks is lowered to what it
// has). Every level gives the same bytes; only the speed differs.
namespace Plix::simd {

enum class Level { Scalar = 0, Sse2 = 1, Avx2 = 2 };

// The best level this CPU runs.
Level CpuLevel();
// The level in force.
Level ActiveLevel();
// Sets the level in force (held to what the CPU runs) and returns the one that was in force. For tests and
// benchmarks; not meant to change while anything draws on another thread.
Level ForceLevel(Level level);
const char* LevelName(Level level);

}  // namespace Plix::simd
