#include "platform/sound/sound_file_check.h"

#include "platform/sound/little_endian.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <unordered_map>
#include <vector>

namespace plat {

namespace {

constexpr uint32_t kMinRate = 4000;
constexpr uint32_t kMaxRate = 192000;

// The bytes that frames at rate take in the target's format, rounded up; saturates instead of wrapping.
uint64_t DecodedBytes(uint64_t frames, uint32_t rate, const SoundDecodeTarget& target) {
    const auto targetRate = static_cast<uint64_t>(std::max(target.rate, 1));
    const auto frameBytes = static_cast<uint64_t>(std::max(target.frameBytes, 1));
    if (frames > (UINT64_MAX / frameBytes - rate) / targetRate) {
        return UINT64_MAX;
    }
    return (frames * targetRate + rate - 1) / rate * frameBytes;
}

uint64_t SaturatingAdd(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

// In megabytes, with tenths where the size is not whole, rounded up.
std::string Megabytes(uint64_t bytes) {
    constexpr uint64_t kMb = uint64_t{1} << 20;
    uint64_t whole = bytes / kMb;
    uint64_t tenths = (bytes % kMb * 10 + kMb - 1) / kMb;
    if (tenths == 10) {
        ++whole;
        tenths = 0;
    }
    return std::to_string(whole) + (tenths != 0 ? "." + std::to_string(tenths) : "") + " MB";
}

std::string CheckRateAndChannels(uint32_t rate, uint32_t channels) {
    if (rate < kMinRate || rate > kMaxRate) {
        return "its rate of " + std::to_string(rate) + " Hz is outside " + std::to_string(kMinRate) + ".." +
               std::to_string(kMaxRate) + " Hz";
    }
    if (channels != 1 && channels != 2) {
        return "it has " + std::to_string(channels) + " channels, not 1 or 2";
    }
    return {};
}

std::string CheckBudget(uint64_t decoded, const SoundDecodeTarget& target) {
    if (decoded > target.budgetBytes) {
        return "it decodes to " + Megabytes(decoded) + ", over the budget of " + Megabytes(target.budgetBytes);
    }
    return {};
}

// --- RIFF WAVE ---

constexpr uint32_t kWavePcm = 1;
constexpr uint32_t kWaveFloat = 3;
constexpr uint32_t kWaveALaw = 6;
constexpr uint32_t kWaveMuLaw = 7;
constexpr uint32_t kWaveExtensible = 0xFFFE;

struct WaveFormat {
    uint32_t channels = 0;
    uint32_t rate = 0;
    uint32_t bits = 0;
};

// Why the format chunk's encoding is not taken, or empty; fills format.
std::string ReadWaveFormat(std::string_view chunk, WaveFormat& format) {
    if (chunk.size() < 16) {
        return "its format chunk is cut short";
    }
    uint32_t encoding = ReadLe16(chunk, 0);
    format.channels = ReadLe16(chunk, 2);
    format.rate = ReadLe32(chunk, 4);
    format.bits = ReadLe16(chunk, 14);
    if (encoding == kWaveExtensible) {
        // The encoding proper is the first two bytes of the sub-format.
        if (chunk.size() < 26) {
            return "its extensible format chunk is cut short";
        }
        encoding = ReadLe16(chunk, 24);
    }
    const bool taken = (encoding == kWavePcm && (format.bits == 8 || format.bits == 16 || format.bits == 24 ||
                                                 format.bits == 32)) ||
                       (encoding == kWaveFloat && format.bits == 32) ||
                       ((encoding == kWaveALaw || encoding == kWaveMuLaw) && format.bits == 8);
    if (!taken) {
        return "its samples (encoding " + std::to_string(encoding) + ", " + std::to_string(format.bits) +
               " bits) are not of a kind that is taken";
    }
    return CheckRateAndChannels(format.rate, format.channels);
}

std::string CheckWave(std::string_view bytes, const SoundDecodeTarget& target) {
    // Of the format chunks, the one that makes the data decode to the most: the fewest bytes a second.
    std::optional<WaveFormat> largest;
    bool sawData = false;
    uint64_t longestData = 0;
    size_t at = 12;
    while (bytes.size() - at >= 8) {
        const std::string_view id = bytes.substr(at, 4);
        const uint64_t length = ReadLe32(bytes, at + 4);
        const size_t body = at + 8;
        // A chunk that claims more than the file holds is read up to the end of the file, as the decoder does.
        const auto present = static_cast<size_t>(std::min<uint64_t>(length, bytes.size() - body));
        if (id == "fmt ") {
            WaveFormat format;
            const std::string problem = ReadWaveFormat(bytes.substr(body, present), format);
            if (!problem.empty()) {
                return problem;
            }
            const auto bytesPerSecond = [](const WaveFormat& f) { return uint64_t{f.rate} * f.channels * f.bits; };
            if (!largest || bytesPerSecond(format) < bytesPerSecond(*largest)) {
                largest = format;
            }
        } else if (id == "data") {
            sawData = true;
            longestData = std::max<uint64_t>(longestData, present);
        }
        const uint64_t next = body + length + (length & 1);
        if (next >= bytes.size()) {
            break;
        }
        at = static_cast<size_t>(next);
    }
    if (!largest) {
        return "it has no format chunk";
    }
    if (!sawData) {
        return "it has no data chunk";
    }
    // Whichever format chunk and data chunk the decoder takes, the data may not decode past the budget.
    const uint64_t frames = longestData / (largest->channels * (largest->bits / 8));
    return CheckBudget(DecodedBytes(frames, largest->rate, target), target);
}

// --- Ogg Vorbis ---

constexpr int kMaxWrongChecksums = 64;

struct OggCrcTable {
    std::array<uint32_t, 256> entries{};
    OggCrcTable() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit) {
                r = (r & 0x80000000u) != 0 ? (r << 1) ^ 0x04C11DB7u : r << 1;
            }
            entries[i] = r;
        }
    }
};

// The page's checksum as it is computed: over the whole page with the checksum field taken as zero.
uint32_t OggPageCrc(std::string_view page) {
    static const OggCrcTable table;
    uint32_t crc = 0;
    for (size_t i = 0; i < page.size(); ++i) {
        const uint8_t byte = i >= 22 && i < 26 ? 0 : static_cast<uint8_t>(page[i]);
        crc = (crc << 8) ^ table.entries[((crc >> 24) ^ byte) & 0xFF];
    }
    return crc;
}

// One logical stream of the file (a chained file has one after the other).
struct OggStream {
    std::string problem;  // why its first packet is not a Vorbis identification header that is taken
    uint32_t rate = 0;
    uint32_t longBlock = 0;
    int64_t lastGranule = -1;
    uint64_t packets = 0;  // packets that end in its pages, its three headers among them
};

// Reads the identification header at the start of a stream's first page into stream.
void ReadVorbisIdentification(std::string_view body, size_t firstPacket, OggStream& stream) {
    const std::string_view packet = body.substr(0, firstPacket);
    if (packet.size() < 30 || packet.substr(0, 7) != std::string_view("\x01vorbis", 7)) {
        stream.problem = "it holds an Ogg stream that is not Vorbis";
        return;
    }
    const uint32_t channels = static_cast<uint8_t>(packet[11]);
    stream.rate = ReadLe32(packet, 12);
    const uint32_t shortExponent = static_cast<uint8_t>(packet[28]) & 0x0F;
    const uint32_t longExponent = static_cast<uint8_t>(packet[28]) >> 4;
    if (ReadLe32(packet, 7) != 0 || shortExponent < 6 || longExponent > 13 || shortExponent > longExponent ||
        (static_cast<uint8_t>(packet[29]) & 1) == 0) {
        stream.problem = "its Vorbis identification header is not valid";
        return;
    }
    stream.longBlock = uint32_t{1} << longExponent;
    stream.problem = CheckRateAndChannels(stream.rate, channels);
}

std::string CheckOgg(std::string_view bytes, const SoundDecodeTarget& target) {
    std::vector<OggStream> streams;
    std::unordered_map<uint32_t, size_t> latest;  // serial -> the last stream that began with it
    size_t at = 0;
    int wrongChecksums = 0;
    // Pages are found as the Ogg reader finds them: a capture pattern, version 0 and a right checksum; anything
    // else is skipped up to the next capture pattern, and a page cut short by the end of the file is not read.
    while (bytes.size() - at >= 27) {
        if (bytes.substr(at, 4) != "OggS" || bytes[at + 4] != 0) {
            const size_t next = bytes.find("OggS", at + 1);
            if (next == std::string_view::npos) {
                break;
            }
            at = next;
            continue;
        }
        const size_t segments = static_cast<uint8_t>(bytes[at + 26]);
        if (bytes.size() - at < 27 + segments) {
            break;
        }
        const std::string_view lacing = bytes.substr(at + 27, segments);
        size_t bodyLength = 0;
        for (const char value : lacing) {
            bodyLength += static_cast<uint8_t>(value);
        }
        const size_t pageLength = 27 + segments + bodyLength;
        if (bytes.size() - at < pageLength) {
            break;
        }
        const std::string_view page = bytes.substr(at, pageLength);
        if (OggPageCrc(page) != ReadLe32(page, 22)) {
            // Each costs a checksum over up to 64 KB: a file made of them would take long to read.
            if (++wrongChecksums > kMaxWrongChecksums) {
                return "too many of its Ogg pages are damaged";
            }
            at += 1;
            continue;
        }
        at += pageLength;

        const uint32_t serial = ReadLe32(page, 14);
        if ((static_cast<uint8_t>(page[5]) & 0x02) != 0) {
            OggStream stream;
            size_t firstPacket = 0;
            for (const char value : lacing) {
                firstPacket += static_cast<uint8_t>(value);
                if (static_cast<uint8_t>(value) < 255) {
                    break;
                }
            }
            ReadVorbisIdentification(page.substr(27 + segments), firstPacket, stream);
            latest[serial] = streams.size();
            streams.push_back(stream);
        }
        // Pages of a stream that never began are not decoded.
        const auto index = latest.find(serial);
        if (index == latest.end()) {
            continue;
        }
        OggStream* const found = &streams[index->second];
        found->packets += static_cast<uint64_t>(
            std::count_if(lacing.begin(), lacing.end(), [](char value) { return static_cast<uint8_t>(value) < 255; }));
        const auto granule = static_cast<int64_t>(ReadLe64(page, 6));
        if (granule != -1) {
            found->lastGranule = granule;
        }
    }
    if (streams.empty()) {
        return "it holds no Ogg stream";
    }
    uint64_t decoded = 0;
    uint64_t claimed = 0;
    for (const OggStream& stream : streams) {
        if (!stream.problem.empty()) {
            return stream.problem;
        }
        const uint64_t frames = stream.lastGranule > 0 ? static_cast<uint64_t>(stream.lastGranule) : 0;
        decoded = SaturatingAdd(decoded, DecodedBytes(frames, stream.rate, target));
        const uint64_t audioPackets = stream.packets > 3 ? stream.packets - 3 : 0;
        const uint64_t mostFrames = audioPackets > UINT64_MAX / stream.longBlock ? UINT64_MAX
                                                                                  : audioPackets * (stream.longBlock / 2);
        claimed = SaturatingAdd(claimed, DecodedBytes(mostFrames, stream.rate, target));
    }
    const std::string problem = CheckBudget(decoded, target);
    if (!problem.empty()) {
        return problem;
    }
    if (claimed / kOggPacketClaimFactor > target.budgetBytes) {
        return "its packets may decode to " + Megabytes(claimed) + ", far more than the length it gives";
    }
    return {};
}

}  // namespace

std::string CheckSoundFile(std::string_view bytes, const SoundDecodeTarget& target) {
    if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE") {
        return CheckWave(bytes, target);
    }
    if (bytes.size() >= 4 && bytes.substr(0, 4) == "OggS") {
        return CheckOgg(bytes, target);
    }
    return "it is not a WAVE or Ogg Vorbis file";
}

}  // namespace plat
