#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The first 40 bytes of the save file: the player's settings and which profile is current.
struct PrefsHeader {
    static constexpr size_t kSize = 40;
    static constexpr int32_t kVersion = 19;
    static constexpr std::array<uint8_t, 16> kMagic = {0x20, 0x00, 0x31, 0xF3, 0x52, 0xB8, 0x61, 0x4A,
                                                       0x89, 0xF9, 0x04, 0x47, 0x14, 0x7C, 0x4B, 0xC8};
    static constexpr int32_t kMaxVolume = 100;
    // No profile is current, or the current one is not in the file yet.
    static constexpr int32_t kNoProfile = -1;

    int32_t musicVolume = 30;
    int32_t soundVolume = 60;
    uint8_t windowed = 0;  // 0: full screen
    uint8_t mute = 0;
    std::array<uint8_t, 2> padding{};
    int32_t currentProfile = kNoProfile;
    int32_t reserved = 0;  // kept as stored

    // Reads a header from the start of a file of size bytes. False when it is not one of this game's: fewer than
    // 40 bytes, another magic or another version. Volumes are held to 0..100.
    static bool Parse(const uint8_t* bytes, size_t size, PrefsHeader* out);
    // Writes the 40 bytes, magic and version included.
    void Write(uint8_t* out) const;

    bool operator==(const PrefsHeader&) const = default;
};
