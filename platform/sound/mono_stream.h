#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/sound_stream.h"

namespace plat {

// A mono sound held as its file holds it, 16-bit samples at the device's rate, and made stereo as it plays: the
// mixer's chunks hold the device's format only, which would keep every sound effect twice its size. The samples
// are shared by every play of the sound; a stream is one play.
class MonoStream final : public SoundStream {
public:
    using Samples = std::shared_ptr<const std::vector<int16_t>>;

    // The samples of a WAVE file of 16-bit PCM mono at that rate with at least one sample; null for any other
    // file (the mixer converts those whole).
    static Samples ReadWave(const std::string& bytes, int deviceRate);
    // A play from the first sample; a looping one starts again after the last.
    MonoStream(Samples samples, bool loop);

    void Fill(uint8_t* out, int length) override;
    bool Ended() const override { return ended_.load(std::memory_order_acquire); }

private:
    Samples samples_;
    size_t position_ = 0;
    bool loop_;
    std::atomic<bool> ended_{false};
};

}  // namespace plat
