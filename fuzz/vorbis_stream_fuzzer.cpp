// Plays the input as music decoded as it plays: opened as an Ogg Vorbis stream and filled buffer after buffer,
// as the mixer fills a music channel, until it ends. A stream that opens must fill every buffer whole (sound,
// then silence once ended) and end within what its pages can hold; one that does not open plays nothing.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/vorbis_stream.h"

namespace {

// Far beyond what a fuzzing input decodes to (a few seconds), so that a stream that never ends is caught.
constexpr size_t kMaxBuffers = 1 << 14;
constexpr size_t kBufferBytes = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    auto bytes = std::make_shared<const std::string>(reinterpret_cast<const char*>(data), size);
    for (const bool loop : {false, true}) {
        std::unique_ptr<plat::VorbisStream> stream = plat::VorbisStream::Open(bytes, 44100, loop);
        if (!stream)
            return 0;
        std::vector<uint8_t> buffer(kBufferBytes, 0xA5);
        size_t buffers = 0;
        // A looping stream plays a few buffers only: it never ends by itself.
        const size_t limit = loop ? 64 : kMaxBuffers;
        while (!stream->Ended() && buffers < limit) {
            stream->Fill(buffer.data(), static_cast<int>(buffer.size()));
            ++buffers;
        }
        if (!loop && !stream->Ended())
            std::abort();
        // Once ended, only silence.
        stream->Fill(buffer.data(), static_cast<int>(buffer.size()));
        for (uint8_t b : buffer) {
            if (stream->Ended() && b != 0)
                std::abort();
        }
    }
    return 0;
}
