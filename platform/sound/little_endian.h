#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace plat {

// The little-endian numbers of a sound file's headers, read at an offset the caller has checked.
inline uint16_t ReadLe16(std::string_view bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

inline uint32_t ReadLe32(std::string_view bytes, size_t at) {
    return static_cast<uint32_t>(ReadLe16(bytes, at)) | static_cast<uint32_t>(ReadLe16(bytes, at + 2)) << 16;
}

inline uint64_t ReadLe64(std::string_view bytes, size_t at) {
    return static_cast<uint64_t>(ReadLe32(bytes, at)) | static_cast<uint64_t>(ReadLe32(bytes, at + 4)) << 32;
}

}  // namespace plat
