#include "engine/app/engine_random.h"

#include <atomic>

namespace {

std::atomic<std::uint32_t> gState{1};
std::atomic<EngineRandomSource*> gSource{nullptr};
std::atomic<std::uint32_t> gPlaySeed{1};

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

int RandomIntOfDraw(int draw, int a, int b)
{
    if (b <= a)
        return a;
    const std::int64_t span = static_cast<std::int64_t>(b) - a;
    if (span == 1)
        return draw <= kEngineRandomMax / 2 ? a : b;
    return static_cast<int>(a + draw % span);
}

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

EngineRandomSource& ProcessRandomSource()
{
    struct Process final : EngineRandomSource {
        int Next() override { return EngineRandom(); }
    };
    static Process process;
    return process;
}

void SeedEngineRandom(std::uint32_t seed)
{
    gState.store(seed, std::memory_order_relaxed);
}

void SeedPlaySeeds(std::uint32_t seed)
{
    gPlaySeed.store(seed, std::memory_order_relaxed);
}

std::uint32_t NextPlaySeed()
{
    // Weyl steps through a mixing function: distinct seeds for successive plays, the same series from the same
    // start.
    std::uint32_t x = gPlaySeed.fetch_add(0x9E3779B9U, std::memory_order_relaxed) + 0x9E3779B9U;
    x = (x ^ (x >> 16)) * 0x7FEB352DU;
    x = (x ^ (x >> 15)) * 0x846CA68BU;
    return x ^ (x >> 16);
}
