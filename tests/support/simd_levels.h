#pragma once

#include <vector>

#include "rasterizer/simd/simd_level.h"

namespace testing_support {

// The levels this CPU runs, the scalar one first.
inline std::vector<Plix::simd::Level> CpuLevels() {
    using Plix::simd::Level;
    std::vector<Level> levels;
    for (Level l : {Level::Scalar, Level::Sse2, Level::Avx2}) {
        if (static_cast<int>(l) <= static_cast<int>(Plix::simd::CpuLevel())) levels.push_back(l);
    }
    return levels;
}

// The vector levels this CPU runs (none on a machine without them: a test then has nothing to compare).
inline std::vector<Plix::simd::Level> VectorLevels() {
    std::vector<Plix::simd::Level> levels = CpuLevels();
    levels.erase(levels.begin());
    return levels;
}

// Puts back the level in force when it was made at the end of its scope, however the test leaves it (a failed
// ASSERT returns early), so that no later test runs at a level forced here.
class LevelRestore {
public:
    LevelRestore() : mBefore(Plix::simd::ActiveLevel()) {}
    ~LevelRestore() { Plix::simd::ForceLevel(mBefore); }
    LevelRestore(const LevelRestore&) = delete;
    LevelRestore& operator=(const LevelRestore&) = delete;

private:
    Plix::simd::Level mBefore;
};

}  // namespace testing_support
