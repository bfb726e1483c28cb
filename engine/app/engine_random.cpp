#include "engine/app/engine_random.h"

#include <atomic>

namespace {

std::atomic<std::uint32_t> gState{1};
std::atomic<EngineRandomSource*> gSource{nullptr};

// One step of the generator, taken atomically so that callers on several threads never draw the same state.
int NextOwn()
{
    std::uint32_t state = gState.load(std::memory_order_relaxed);
    std::uint32_t next;
    do {
        next = state * 214013U + 2531011U;
    } while (!gState.compare_exchange_weak(state, next, std::memory_order_relaxed));
    return static_cast<int>((next >> 16) & 0x7FFFU);
}

} // namespace

int EngineRandom()
{
    if (EngineRandomSource* source = gSource.load(std::memory_order_acquire))
        return source->Next();
    return NextOwn();
}

void SetEngineRandomSource(EngineRandomSource* source)
{
    gSource.store(source, std::memory_order_release);
}

void SeedEngineRandom(std::uint32_t seed)
{
    gState.store(seed, std::memory_order_relaxed);
}
