// Shortens the chunk sizes of the input as a sample file. Afterwards the bytes keep their length, every size
// on the chunk walk fits in what follows it, a second pass changes nothing, and only size fields changed.
// Then loads the input whole as a sample, on the mixer's dummy device: what its headers let through decodes
// within the budget (an Ogg stream that understates its length, within what its packets may hold). Last, reads
// the input as a mono sound held as its file holds it: never more samples than its bytes hold, and a play of it
// fills a buffer whole.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/scratch_dir.h"
#include "platform/sound/mono_stream.h"
#include "platform/sound/sdl_music_backend.h"
#include "platform/sound/sound_file_check.h"
#include "platform/sound/wave_chunk_sizes.h"

namespace {

uint32_t Le32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    }
    return value;
}

plat::SdlMusicBackend& Music() {
    // Never a real device, whatever the environment says.
    static const bool dummy = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
    static plat::SdlMusicBackend music;
    (void)dummy;
    return music;
}

void LoadWhole(const uint8_t* data, size_t size) {
    if (!Music().isReady()) return;
    const int sample = Music().LoadSample(fuzz_support::Scratch().Write("sample", data, size));
    if (sample == 0) return;
    plat::MusicBackend::SampleFormat format;
    if (!Music().GetSampleFormat(sample, &format)) std::abort();
    const bool ogg = size >= 4 && std::memcmp(data, "OggS", 4) == 0;
    const uint64_t budget = plat::SoundDecodeTarget{}.budgetBytes * (ogg ? plat::kOggPacketClaimFactor : 1);
    if (uint64_t{format.length} * 4 > budget) std::abort();
    Music().FreeSample(sample);
}

void ReadMono(const std::string& input) {
    const plat::MonoStream::Samples samples = plat::MonoStream::ReadWave(input, 44100);
    if (!samples) return;
    if (samples->empty() || samples->size() > input.size() / 2) std::abort();
    plat::MonoStream play(samples, false);
    uint8_t out[4098];  // a part of a frame at its end
    play.Fill(out, sizeof out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LoadWhole(data, size);
    const std::string input(reinterpret_cast<const char*>(data), size);
    ReadMono(input);
    std::string bytes = input;
    plat::ClampWaveChunkSizes(bytes);
    if (bytes.size() != input.size()) std::abort();
    const bool wave = size >= 12 && input.compare(0, 4, "RIFF") == 0 && input.compare(8, 4, "WAVE") == 0;
    if (!wave) {
        if (bytes != input) std::abort();
        return 0;
    }
    if (Le32(bytes, 4) > size - 8) std::abort();
    std::string changed(size, '\0');  // which bytes may differ: only size fields on the walk
    changed[4] = changed[5] = changed[6] = changed[7] = 1;
    size_t at = 12;
    while (at + 8 <= size) {
        const uint32_t length = Le32(bytes, at + 4);
        if (length > size - at - 8) std::abort();
        for (size_t i = 4; i < 8; ++i) changed[at + i] = 1;
        at += 8 + static_cast<size_t>(length) + (length & 1);
    }
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] != input[i] && changed[i] == 0) std::abort();
    }
    std::string again = bytes;
    plat::ClampWaveChunkSizes(again);
    if (again != bytes) std::abort();
    return 0;
}
