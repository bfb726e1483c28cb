#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Little-endian fields of the save file, read and written one by one so that the layout never depends on how
// the compiler lays out a structure.
namespace prefs_bytes {

inline int32_t ReadInt32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

inline void WriteInt32(uint8_t* p, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

// count UTF-16 units, each two bytes low first. A little-endian machine holds them that way already: a copy.
inline void ReadUtf16(const uint8_t* p, char16_t* out, size_t count) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, p, 2 * count);
    } else {
        for (size_t i = 0; i < count; ++i) out[i] = static_cast<char16_t>(p[2 * i] | p[2 * i + 1] << 8);
    }
}

inline void WriteUtf16(uint8_t* p, const char16_t* units, size_t count) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, units, 2 * count);
    } else {
        for (size_t i = 0; i < count; ++i) {
            p[2 * i] = static_cast<uint8_t>(units[i] & 0xFF);
            p[2 * i + 1] = static_cast<uint8_t>(units[i] >> 8);
        }
    }
}

}  // namespace prefs_bytes
