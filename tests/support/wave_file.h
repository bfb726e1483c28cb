#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// The fields of a WAVE file's format chunk that tests vary; block align and byte rate follow from them.
struct WaveFormat {
    uint16_t encoding = 1;  // PCM
    uint16_t channels = 2;
    uint32_t rate = 44100;
    uint16_t bits = 16;
};

// The bytes of a WAVE file: a format chunk of the given fields and a data chunk of the given bytes.
inline std::string WaveFile(const WaveFormat& format, const std::string& data)
{
    auto put = [](std::string& out, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    const uint32_t blockAlign = format.channels * ((format.bits + 7u) / 8u);
    std::string wav = "RIFF";
    put(wav, 36 + static_cast<uint32_t>(data.size()), 4);
    wav += "WAVEfmt ";
    put(wav, 16, 4);
    put(wav, format.encoding, 2);
    put(wav, format.channels, 2);
    put(wav, format.rate, 4);
    put(wav, format.rate * blockAlign, 4);
    put(wav, blockAlign, 2);
    put(wav, format.bits, 2);
    wav += "data";
    put(wav, static_cast<uint32_t>(data.size()), 4);
    return wav + data;
}

// The bytes of a PCM WAVE file: 16-bit samples of the given channels (interleaved) at the given rate.
inline std::string PcmWaveFile(const std::vector<int16_t>& interleaved, uint16_t channels, uint32_t rate = 44100)
{
    std::string data;
    for (int16_t sample : interleaved) {
        data.push_back(static_cast<char>(static_cast<uint16_t>(sample) & 0xFF));
        data.push_back(static_cast<char>(static_cast<uint16_t>(sample) >> 8));
    }
    WaveFormat format;
    format.channels = channels;
    format.rate = rate;
    return WaveFile(format, data);
}

// The bytes of a PCM WAVE file: 16-bit stereo at the given rate, from interleaved left/right samples.
inline std::string StereoWaveFile(const std::vector<int16_t>& interleaved, uint32_t rate = 44100)
{
    return PcmWaveFile(interleaved, 2, rate);
}

}  // namespace testing_support
