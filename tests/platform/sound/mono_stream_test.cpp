#include "platform/sound/mono_stream.h"

#include "tests/support/wave_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Which files are held as mono samples: 16-bit PCM mono at the device's rate, the chunks found past others and
// held to the file's end; any other file is left to the mixer's conversion.
TEST(MonoStream, ReadsOnlyMonoSixteenBitPcmAtTheDevicesRate) {
    const std::string data("\x01\x00\xff\x7f\x00\x80", 6);
    const auto wave = [&](uint16_t encoding, uint16_t channels, uint32_t rate, uint16_t bits) {
        testing_support::WaveFormat format;
        format.encoding = encoding;
        format.channels = channels;
        format.rate = rate;
        format.bits = bits;
        return testing_support::WaveFile(format, data);
    };
    const std::string mono = wave(1, 1, 44100, 16);
    // A chunk of its own before the format, odd-sized and padded.
    std::string listed = mono.substr(0, 12) + std::string("LIST\x03\x00\x00\x00" "abc" "\x00", 12) + mono.substr(12);
    // The data chunk saying more than the file holds.
    std::string overlong = mono;
    overlong[40] = '\x7f';
    const struct {
        const char* what;
        std::string bytes;
        size_t samples;
    } cases[] = {
        {"mono", mono, 3},
        {"after another chunk", listed, 3},
        {"data cut at the file's end", overlong, 3},
        {"at another rate", wave(1, 1, 22050, 16), 0},
        {"stereo", wave(1, 2, 44100, 16), 0},
        {"8-bit", wave(1, 1, 44100, 8), 0},
        {"not PCM", wave(3, 1, 44100, 16), 0},
        {"no data", mono.substr(0, 36), 0},
        {"cut in the header", mono.substr(0, 20), 0},
        {"not a WAVE file", "OggS" + mono.substr(4), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const plat::MonoStream::Samples samples = plat::MonoStream::ReadWave(c.bytes, 44100);
        ASSERT_EQ(samples ? samples->size() : 0u, c.samples);
        if (samples) {
            EXPECT_EQ(*samples, (std::vector<int16_t>{1, 32767, -32768}));
        }
    }

    // Made stereo, a frame at a time; past its end a play gives silence, a looping one starts again.
    const plat::MonoStream::Samples samples = plat::MonoStream::ReadWave(mono, 44100);
    plat::MonoStream once(samples, false), looping(samples, true);
    int16_t out[10];
    once.Fill(reinterpret_cast<uint8_t*>(out), sizeof out);
    EXPECT_EQ(std::vector<int16_t>(out, out + 10), (std::vector<int16_t>{1, 1, 32767, 32767, -32768, -32768, 0, 0, 0, 0}));
    EXPECT_TRUE(once.Ended());
    looping.Fill(reinterpret_cast<uint8_t*>(out), sizeof out);
    EXPECT_EQ(std::vector<int16_t>(out, out + 10), (std::vector<int16_t>{1, 1, 32767, 32767, -32768, -32768, 1, 1, 32767, 32767}));
    EXPECT_FALSE(looping.Ended());
}

}  // namespace
