#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// Ogg pages made by hand, for tests of what a reader makes of their headers (nothing here encodes sound).

constexpr uint8_t kOggFirstPage = 0x02;
constexpr uint8_t kOggLastPage = 0x04;

// One page with its checksum, holding the packets whole (each shorter than 255 * 255 bytes, at most 255 lacing
// values in all).
inline std::string OggPage(uint32_t serial, uint32_t sequence, uint8_t flags, int64_t granule,
                           const std::vector<std::string>& packets)
{
    auto put = [](std::string& out, uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    std::string lacing;
    std::string body;
    for (const std::string& packet : packets) {
        for (std::size_t left = packet.size(); ; left -= 255) {
            lacing.push_back(static_cast<char>(left >= 255 ? 255 : left));
            if (left < 255)
                break;
        }
        body += packet;
    }
    std::string page = "OggS";
    page.push_back('\0');
    page.push_back(static_cast<char>(flags));
    put(page, static_cast<uint64_t>(granule), 8);
    put(page, serial, 4);
    put(page, sequence, 4);
    put(page, 0, 4);  // the checksum, below
    page.push_back(static_cast<char>(lacing.size()));
    page += lacing + body;
    uint32_t crc = 0;
    for (const char c : page) {
        crc ^= static_cast<uint32_t>(static_cast<uint8_t>(c)) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    for (int i = 0; i < 4; ++i)
        page[22 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    return page;
}

// A Vorbis identification header; blocksizes holds the exponents of the short (low four bits) and the long
// block (high four bits): 0xB8 is 256 and 2048.
inline std::string VorbisIdentification(uint8_t channels, uint32_t rate, uint8_t blocksizes = 0xB8)
{
    std::string packet("\x01vorbis", 7);
    packet.append(4, '\0');  // version 0
    packet.push_back(static_cast<char>(channels));
    for (int i = 0; i < 4; ++i)
        packet.push_back(static_cast<char>((rate >> (8 * i)) & 0xFF));
    packet.append(12, '\0');  // bit rates: none given
    packet.push_back(static_cast<char>(blocksizes));
    packet.push_back('\x01');  // framing
    return packet;
}

// The headers of a Vorbis stream and then pages of audio packets (each of packetBytes bytes, fewer than 255;
// 255 packets a page), the last page giving lastGranule as the stream's length. The comment and setup headers are stand-ins:
// a decoder would refuse the stream, a reader of its headers need not.
inline std::string VorbisStream(uint32_t serial, uint8_t channels, uint32_t rate, int64_t lastGranule,
                                int audioPackets = 1, std::size_t packetBytes = 1, uint8_t blocksizes = 0xB8)
{
    std::string file = OggPage(serial, 0, kOggFirstPage, 0, {VorbisIdentification(channels, rate, blocksizes)});
    file += OggPage(serial, 1, 0, 0, {std::string("\x03vorbis", 7), std::string("\x05vorbis", 7)});
    uint32_t sequence = 2;
    for (int done = 0; done < audioPackets;) {
        const int count = std::min(255, audioPackets - done);
        done += count;
        const bool last = done == audioPackets;
        file += OggPage(serial, sequence++, last ? kOggLastPage : 0, last ? lastGranule : -1,
                        std::vector<std::string>(static_cast<std::size_t>(count), std::string(packetBytes, '\0')));
    }
    return file;
}

}  // namespace testing_support
