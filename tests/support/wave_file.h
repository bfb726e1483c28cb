#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// The bytes of a PCM WAVE file: 16-bit stereo at the given rate, from interleaved left/right samples.
inline std::string StereoWaveFile(const std::vector<int16_t>& interleaved, uint32_t rate = 44100)
{
    auto put = [](std::string& out, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    const auto dataBytes = static_cast<uint32_t>(interleaved.size() * 2);
    std::string wav = "RIFF";
    put(wav, 36 + dataBytes, 4);
    wav += "WAVEfmt ";
    put(wav, 16, 4);
    put(wav, 1, 2);  // PCM
    put(wav, 2, 2);
    put(wav, rate, 4);
    put(wav, rate * 4, 4);
    put(wav, 4, 2);
    put(wav, 16, 2);
    wav += "data";
    put(wav, dataBytes, 4);
    for (int16_t sample : interleaved)
        put(wav, static_cast<uint16_t>(sample), 2);
    return wav;
}

}  // namespace testing_support
