#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// What a sound file is decoded into when it loads whole: the device's rate and the bytes of one frame, and the
// most a decoded file may take.
struct SoundDecodeTarget {
    int rate = 44100;
    int frameBytes = 4;  // 16-bit stereo
    uint64_t budgetBytes = uint64_t{64} << 20;
};

// A Vorbis packet decodes to at most half its long block, and encoders make long blocks eight times the short
// ones: a stream's packets may hold up to this many times the length it gives itself before it is refused. So a
// stream that understates its length decodes to this many budgets at the most.
inline constexpr uint64_t kOggPacketClaimFactor = 8;

// Reads a sound file's headers, before anything decodes it, and says why it must not be decoded; empty when it
// may be. Taken are RIFF WAVE files (PCM of 8, 16, 24 or 32 bits, 32-bit float, A-law, mu-law) and Ogg Vorbis
// streams, of one or two channels at 4 to 192 kHz, whose decoded size in the target's format stays within the
// budget: for WAVE from its data chunk, for Ogg from the length the stream gives itself (the granule position
// of its last page), and from its packets, which may not claim far more than that. A header is read as the
// decoders read it: every format chunk of a WAVE file counts, and Ogg pages count only with a right checksum.
// Other formats are refused, since their decoded size cannot be told from their headers.
std::string CheckSoundFile(std::string_view bytes, const SoundDecodeTarget& target);

}  // namespace plat
