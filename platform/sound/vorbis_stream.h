#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/sound/sound_stream.h"

struct OggVorbis_File;
struct _SDL_AudioStream;

namespace plat {

// An Ogg Vorbis file decoded as it plays, a little ahead of the mixer, instead of whole: the compressed bytes
// (shared by every play of the file) and the decoder's state of one play, converted to the device's format
// (16-bit stereo at its rate). Made and freed on the main thread; filled on the mixer's thread only.
class VorbisStream final : public SoundStream {
public:
    // The stream at its start, or null when the bytes are not an Ogg Vorbis file of one or two channels.
    // A looping stream starts again from its first sample at the file's end.
    static std::unique_ptr<VorbisStream> Open(std::shared_ptr<const std::string> bytes, int deviceRate, bool loop);
    ~VorbisStream() override;
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    // The next length bytes of sound. At the file's end a looping stream starts again; any other has ended, and
    // gives silence from there on. A file that stops decoding ends there too.
    void Fill(uint8_t* out, int length) override;
    bool Ended() const override { return ended_.load(std::memory_order_acquire); }

private:
    VorbisStream() = default;
    // Decodes the next packet into the converter; false at the end of the file or on an error it cannot pass.
    bool Decode();

    std::shared_ptr<const std::string> bytes_;
    size_t position_ = 0;
    std::unique_ptr<OggVorbis_File> file_;
    bool fileOpen_ = false;
    _SDL_AudioStream* convert_ = nullptr;
    bool loop_ = false;
    std::atomic<bool> ended_{false};

    friend struct VorbisStreamReader;
};

}  // namespace plat
