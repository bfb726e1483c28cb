/*
 * Holds the two player volumes as relaxed atomics, clamped to 0..100 on every store, and turns
 * float percentages into ints.
 */
#include "engine/audio/sound_volumes.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<int> gEffectsVolume{100};
std::atomic<int> gMusicVolume{100};

}  // namespace

int ClampSoundVolume(int volume) { return std::clamp(volume, 0, 100); }

int GetEffectsVolume() { return gEffectsVolume.load(std::memory_order_relaxed); }

void StoreEffectsVolume(int volume) { gEffectsVolume.store(ClampSoundVolume(volume), std::memory_order_relaxed); }

int GetMusicVolume() { return gMusicVolume.load(std::memory_order_relaxed); }

void StoreMusicVolume(int volume) { gMusicVolume.store(ClampSoundVolume(volume), std::memory_order_relaxed); }

int PercentFromFloat(float value)
{
    // NaN is the only value that is not equal to itself.
    if (!(value == value))
        return 0;
    // Clamping first keeps the cast defined, and the cast cuts toward zero: 12.9 gives 12 and -3.5
    // gives -3.
    return static_cast<int>(std::clamp(value, -1000.0f, 1000.0f));
}
