#pragma once

#include <cstdint>

namespace plat::reg {

// Type codes of stored settings values. They keep the numbering the settings have always used, so that a
// value written by any version of the program reads back with the same type.
inline constexpr uint32_t REG_NONE = 0;
inline constexpr uint32_t REG_SZ = 1;         // narrow (UTF-8) text followed by one zero byte
inline constexpr uint32_t REG_EXPAND_SZ = 2;
inline constexpr uint32_t REG_BINARY = 3;
inline constexpr uint32_t REG_DWORD = 4;      // four bytes, least significant first

}  // namespace plat::reg
