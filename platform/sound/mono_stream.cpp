/*
 * Turns a WAVE file of 16-bit mono PCM at the device's rate into a shared sample vector, and plays
 * it as stereo by writing each sample to both channels of a frame. ReadWave walks the RIFF chunks
 * and accepts a data chunk only after a matching fmt chunk. Fill advances position_ and sets
 * ended_, which Ended() reads.
 */
#include "platform/sound/mono_stream.h"

#include "platform/sound/little_endian.h"

#include <algorithm>
#include <cstring>

namespace plat {

MonoStream::Samples MonoStream::ReadWave(const std::string& bytes, int deviceRate) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        return nullptr;
    }
    bool format = false;
    // Chunks, each padded to an even size; a size past the file's end is cut to it (the data chunk of a file
    // written while recording says 0 or too much).
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const size_t body = at + 8;
        // Example: a declared size of 0xFFFFFFFF with 100 bytes left after the chunk header
        // becomes 100.
        const size_t size = std::min<size_t>(ReadLe32(bytes, at + 4), bytes.size() - body);
        if (bytes.compare(at, 4, "fmt ") == 0) {
            if (size < 16) {
                return nullptr;
            }
            const uint16_t encoding = ReadLe16(bytes, body);
            const uint16_t channels = ReadLe16(bytes, body + 2);
            const uint32_t rate = ReadLe32(bytes, body + 4);
            const uint16_t bits = ReadLe16(bytes, body + 14);
            // Any other encoding, channel count, sample width or rate rejects the whole file
            // rather than converting it here.
            format = encoding == 1 && channels == 1 && bits == 16 && deviceRate > 0 &&
                     rate == static_cast<uint32_t>(deviceRate);
            if (!format) {
                return nullptr;
            }
        } else if (bytes.compare(at, 4, "data") == 0) {
            // A data chunk before fmt, or one too short for a single sample, rejects the file.
            if (!format || size < 2) {
                return nullptr;
            }
            // An odd trailing byte is dropped: a size of 7 gives 3 samples.
            auto samples = std::make_shared<std::vector<int16_t>>(size / 2);
            for (size_t i = 0; i < samples->size(); ++i) {
                (*samples)[i] = static_cast<int16_t>(ReadLe16(bytes, body + 2 * i));
            }
            return samples;
        }
        // An odd size skips one pad byte: a 7-byte chunk at 12 moves the walk to 12 + 8 + 7 + 1 =
        // 28.
        at = body + size + (size & 1);
    }
    return nullptr;
}

MonoStream::MonoStream(Samples samples, bool loop) : samples_(std::move(samples)), loop_(loop) {
    if (!samples_ || samples_->empty()) {
        // A play with no samples is ended from the start, so Fill neither dereferences a null
        // samples_ nor spins forever on an empty vector that loops.
        ended_.store(true, std::memory_order_release);
    }
}

void MonoStream::Fill(uint8_t* out, int length) {
    // Four bytes per output frame, two 16-bit copies of one sample; a length that is not a
    // multiple of 4 leaves its remainder to the final zero fill.
    const size_t frames = length > 0 ? static_cast<size_t>(length) / 4 : 0;
    size_t frame = 0;
    while (frame < frames && !ended_.load(std::memory_order_relaxed)) {
        const std::vector<int16_t>& samples = *samples_;
        const size_t count = std::min(frames - frame, samples.size() - position_);
        for (size_t i = 0; i < count; ++i) {
            const int16_t both[2] = {samples[position_ + i], samples[position_ + i]};
            std::memcpy(out + 4 * (frame + i), both, 4);
        }
        frame += count;
        position_ += count;
        // At the end the play rewinds; without looping it ends, which also stops the loop above.
        if (position_ == samples.size()) {
            position_ = 0;
            if (!loop_) {
                ended_.store(true, std::memory_order_release);
            }
        }
    }
    if (length > 0) {
        // Everything not filled, after the end or in a trailing partial frame, becomes silence.
        std::memset(out + 4 * frame, 0, static_cast<size_t>(length) - 4 * frame);
    }
}

}  // namespace plat
