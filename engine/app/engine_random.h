#pragma once

#include <cstdint>

// The engine's one random generator. Every formula of the engine divides by 32767, so results are 15-bit
// (0..32767) on every machine, whatever the C library's own range is. Seeded once at start-up; tests seed it or
// put a scripted source in its place.

constexpr int kEngineRandomMax = 32767;

class EngineRandomSource {
public:
    virtual ~EngineRandomSource() = default;
    // 0..kEngineRandomMax.
    virtual int Next() = 0;
};

// A draw (0..kEngineRandomMax) of any source as an int from a to b: b - a == 1 gives a or b with equal chance;
// otherwise a + draw mod (b - a), so b itself never occurs; a when b <= a.
int RandomIntOfDraw(int draw, int a, int b);

// The process-wide source every engine caller draws from (any thread). A source set here must outlive its use;
// SetEngineRandomSource(nullptr) restores the engine's own generator.
int EngineRandom();
void SetEngineRandomSource(EngineRandomSource* source);
// The process-wide source as an object, for those who hold a source: its numbers are EngineRandom's.
EngineRandomSource& ProcessRandomSource();
// Seeds the engine's own generator (the linear congruential one whose 15-bit results the engine was tuned for).
void SeedEngineRandom(std::uint32_t seed);
// The seeds of successive plays (a level's new sequence of arrivals): a sequence of its own, started at
// start-up from the application's seed, which a demo records and its playback restores, so that a replay draws
// what the recorded run drew. Any thread.
void SeedPlaySeeds(std::uint32_t seed);
std::uint32_t NextPlaySeed();
