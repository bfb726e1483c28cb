#pragma once

// The floor under every present: one copy of a frame of 32-bit pixels, the least a frame costs on its way to
// the window.

#include <cstdint>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench {

inline void RunFrameMemcpy(benchmark::State& state, int width, int height)
{
    std::vector<std::uint32_t> from(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF204060u);
    std::vector<std::uint32_t> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * 4);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(from.size()) * 4);
}

}  // namespace bench
