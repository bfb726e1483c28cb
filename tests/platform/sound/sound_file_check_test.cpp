#include "platform/sound/sound_file_check.h"

#include "tests/support/ogg_file.h"
#include "tests/support/wave_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using plat::CheckSoundFile;
using plat::SoundDecodeTarget;
using testing_support::OggPage;
using testing_support::VorbisStream;
using testing_support::WaveFormat;

constexpr uint32_t kMb = 1u << 20;

std::string Wave(uint16_t encoding, uint16_t channels, uint32_t rate, uint16_t bits, size_t dataBytes) {
    WaveFormat format;
    format.encoding = encoding;
    format.channels = channels;
    format.rate = rate;
    format.bits = bits;
    return testing_support::WaveFile(format, std::string(dataBytes, '\x80'));
}

// A WAVE_FORMAT_EXTENSIBLE format chunk whose sub-format is the given encoding.
std::string ExtensibleWave(uint16_t encoding, uint16_t channels, uint16_t bits) {
    auto put = [](std::string& out, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    const uint32_t align = channels * bits / 8u;
    std::string fmt;
    put(fmt, 0xFFFE, 2);
    put(fmt, channels, 2);
    put(fmt, 44100, 4);
    put(fmt, 44100 * align, 4);
    put(fmt, align, 2);
    put(fmt, bits, 2);
    put(fmt, 22, 2);
    put(fmt, bits, 2);
    put(fmt, channels == 1 ? 4 : 3, 4);
    put(fmt, encoding, 2);
    fmt += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    std::string wav = "RIFF";
    put(wav, 4 + 8 + static_cast<uint32_t>(fmt.size()) + 8 + 400, 4);
    wav += "WAVEfmt ";
    put(wav, static_cast<uint32_t>(fmt.size()), 4);
    wav += fmt + "data";
    put(wav, 400, 4);
    return wav + std::string(400, '\0');
}

// A good file with one more chunk after it.
std::string WithChunk(std::string wav, const std::string& id, const std::string& body) {
    auto put = [](std::string& out, uint32_t value) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    wav += id;
    put(wav, static_cast<uint32_t>(body.size()));
    return wav + body;
}

std::string FormatChunkOf(const std::string& wav) { return wav.substr(20, 16); }

struct Case {
    const char* what;
    std::string bytes;
    const char* problem;  // a part of what is said; null when the file is taken
};

void CheckCases(const std::vector<Case>& cases, const SoundDecodeTarget& target = {}) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string problem = CheckSoundFile(c.bytes, target);
        if (c.problem == nullptr) {
            EXPECT_EQ(problem, "");
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
    }
}

TEST(SoundFileCheck, WaveFilesAreTakenByTheirEncodingChannelsRateAndDecodedSize) {
    const std::string good = Wave(1, 2, 44100, 16, 4000);
    std::string claimsMore = good;
    claimsMore[40] = claimsMore[41] = claimsMore[42] = '\xff';  // its data chunk claims 16 MB, 4000 bytes are there
    CheckCases({
        {"16-bit stereo at 44.1 kHz", good, nullptr},
        {"8-bit mono at 8 kHz", Wave(1, 1, 8000, 8, 800), nullptr},
        {"24-bit", Wave(1, 2, 48000, 24, 600), nullptr},
        {"32-bit", Wave(1, 2, 96000, 32, 800), nullptr},
        {"32-bit float", Wave(3, 1, 22050, 32, 800), nullptr},
        {"A-law", Wave(6, 1, 8000, 8, 800), nullptr},
        {"mu-law", Wave(7, 2, 8000, 8, 800), nullptr},
        {"extensible PCM", ExtensibleWave(1, 2, 16), nullptr},
        {"4 kHz", Wave(1, 1, 4000, 8, 100), nullptr},
        {"192 kHz", Wave(1, 1, 192000, 16, 100), nullptr},
        {"a data size past the end of the file counts what is there", claimsMore, nullptr},
        // The file that made the mixer's conversion write past its buffer: 2 GB at the device's rate.
        {"8-bit mono at 1 Hz", Wave(1, 1, 1, 8, 12174), "rate of 1 Hz is outside 4000..192000 Hz"},
        {"just under 4 kHz", Wave(1, 1, 3999, 8, 100), "3999 Hz"},
        {"just over 192 kHz", Wave(1, 1, 192001, 8, 100), "192001 Hz"},
        {"three channels", Wave(1, 3, 44100, 16, 600), "3 channels"},
        {"no channels", Wave(1, 0, 44100, 16, 600), "0 channels"},
        {"12-bit", Wave(1, 2, 44100, 12, 600), "12 bits"},
        {"4-bit ADPCM", Wave(2, 1, 22050, 4, 600), "encoding 2, 4 bits"},
        {"64-bit float", Wave(3, 1, 44100, 64, 800), "64 bits"},
        {"extensible with a sub-format that is not taken", ExtensibleWave(2, 1, 16), "encoding 2"},
        {"a second format chunk at 1 Hz", WithChunk(good, "fmt ", FormatChunkOf(Wave(1, 1, 1, 8, 0))), "1 Hz"},
        {"a format chunk cut short", good.substr(0, 30), "cut short"},
        {"no data chunk", good.substr(0, 36), "no data chunk"},
        {"no format chunk", WithChunk(good.substr(0, 12), "data", "abcd"), "no format chunk"},
    });
}

TEST(SoundFileCheck, WaveFilesMayDecodeToTheBudgetAndNotAByteMore) {
    SoundDecodeTarget small;
    small.budgetBytes = kMb;
    // 8-bit mono: four bytes decoded for each byte of data at the device's rate, 44 at a tenth of it.
    CheckCases({
        {"the budget decoded", Wave(1, 1, 44100, 8, kMb / 4), nullptr},
        {"a frame more", Wave(1, 1, 44100, 8, kMb / 4 + 1), "decodes to 1.1 MB, over the budget of 1 MB"},
        {"a tenth of the rate", Wave(1, 1, 4410, 8, kMb / 40), nullptr},
        {"a frame more at a tenth of the rate", Wave(1, 1, 4410, 8, kMb / 40 + 1), "over the budget"},
        {"16-bit stereo at 48 kHz", Wave(1, 2, 48000, 16, kMb), nullptr},
        {"and a little more", Wave(1, 2, 48000, 16, kMb + kMb / 10), "over the budget"},
    }, small);
    // The budget of a device at 44.1 kHz, 16-bit stereo: 1.6 MB at 4 kHz stretches to more than it.
    CheckCases({{"8-bit mono at 4 kHz", Wave(1, 1, 4000, 8, 1600 * 1000), "decodes to 67.3 MB, over the budget of 64 MB"}});
}

// Pages of 64 KB whose checksums do not hold.
std::string DamagedPages(int count) {
    std::string pages;
    for (int i = 0; i < count; ++i) {
        std::string page = OggPage(7, 100 + static_cast<uint32_t>(i), 0, -1,
                                   std::vector<std::string>(255, std::string(254, 'x')));
        page.back() ^= 1;
        pages += page;
    }
    return pages;
}

TEST(SoundFileCheck, OggVorbisStreamsAreTakenByTheirIdentificationHeaderAndTheLengthTheyGive) {
    const std::string good = VorbisStream(7, 2, 44100, 44100);
    // Its last page's checksum does not hold: the reader skips that page, so the page before it gives the
    // length.
    std::string lastPageBroken = VorbisStream(7, 2, 44100, 300000000, 2) + OggPage(7, 9, 4, 100, {"x"});
    lastPageBroken[lastPageBroken.size() - 1] ^= 1;
    CheckCases({
        {"stereo at 44.1 kHz, a second long", good, nullptr},
        {"mono at 8 kHz", VorbisStream(7, 1, 8000, 8000), nullptr},
        {"garbage between pages", good.substr(0, 58) + "junk" + good.substr(58), nullptr},
        {"1 Hz", VorbisStream(7, 1, 1, 12174), "rate of 1 Hz"},
        {"three channels", VorbisStream(7, 3, 44100, 100), "3 channels"},
        // Two hours of silence: a few hundred kilobytes that decode to more than a gigabyte.
        {"a length of two hours", VorbisStream(7, 2, 44100, int64_t{44100} * 7200), "decodes to 1211.3 MB"},
        {"a length past any count", VorbisStream(7, 2, 44100, INT64_MAX), "over the budget"},
        {"two chained streams of 40 MB each",
         VorbisStream(1, 2, 44100, 10 * int64_t{kMb}) + VorbisStream(2, 2, 44100, 10 * int64_t{kMb}),
         "decodes to 80 MB"},
        {"a last page that does not hold", lastPageBroken, "over the budget"},
        // Packets that may hold up to 4096 samples each, a hundred thousand of them, given as 1000 samples.
        {"packets far beyond the length given", VorbisStream(7, 2, 44100, 1000, 100000, 1, 0xD8),
         "far more than the length it gives"},
        // Short blocks all through: the packets could be long ones, eight times as long, but that is what an
        // encoder does.
        {"short blocks all through", VorbisStream(7, 2, 44100, 100000 * 128, 100000, 1, 0xB8), nullptr},
        {"an Opus stream", OggPage(7, 0, 2, 0, {std::string("OpusHead\x01\x02", 10) + std::string(9, '\0')}),
         "not Vorbis"},
        {"an identification header of a wrong block size", VorbisStream(7, 2, 44100, 100, 1, 1, 0xE8),
         "not valid"},
        {"pages without a stream", OggPage(7, 3, 0, 1000, {"abc"}), "no Ogg stream"},
        {"many damaged pages", good + DamagedPages(100), "too many of its Ogg pages are damaged"},
        {"a few damaged pages", good + DamagedPages(10), nullptr},
        {"no page at all", "OggS" + std::string(100, '\0'), "no Ogg stream"},
    });
}

TEST(SoundFileCheck, FormatsWhoseDecodedSizeTheHeaderDoesNotTellAreRefused) {
    CheckCases({
        {"empty", "", "not a WAVE or Ogg Vorbis file"},
        {"MPEG audio", "ID3\x04" + std::string(200, '\0'), "not a WAVE or Ogg Vorbis file"},
        {"FLAC", "fLaC" + std::string(200, '\0'), "not a WAVE or Ogg Vorbis file"},
        {"AIFF", std::string("FORM\0\0\0\x40" "AIFF", 12) + std::string(64, '\0'), "not a WAVE or Ogg Vorbis file"},
        {"a RIFF file of another kind", std::string("RIFF\x44\0\0\0AVI ", 12) + std::string(64, '\0'), "not a WAVE"},
        {"WAVE without its RIFF header", Wave(1, 2, 44100, 16, 400).substr(8), "not a WAVE"},
    });
}

}  // namespace
