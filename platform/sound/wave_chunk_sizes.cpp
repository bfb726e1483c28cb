#include "platform/sound/wave_chunk_sizes.h"

#include "platform/sound/little_endian.h"

#include <cstdint>

namespace plat {

namespace {

void WriteLe32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xff);
    }
}

// Shortens the size field at `at` to `left` bytes when it claims more.
void Clamp(std::string& bytes, size_t at, size_t left) {
    if (ReadLe32(bytes, at) > left) {
        WriteLe32(bytes, at, static_cast<uint32_t>(left));
    }
}

}  // namespace

void ClampWaveChunkSizes(std::string& bytes) {
    if (bytes.size() < 12 || bytes.size() > UINT32_MAX || bytes.compare(0, 4, "RIFF") != 0 ||
        bytes.compare(8, 4, "WAVE") != 0) {
        return;
    }
    Clamp(bytes, 4, bytes.size() - 8);
    size_t at = 12;
    while (bytes.size() - at >= 8) {
        const size_t left = bytes.size() - at - 8;
        Clamp(bytes, at + 4, left);
        const size_t length = ReadLe32(bytes, at + 4);
        at += 8 + length + (length & 1);  // chunks are padded to an even length
        if (at > bytes.size()) {
            break;
        }
    }
}

}  // namespace plat
