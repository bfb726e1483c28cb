#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The constants of the .pak archive format, shared by the reader and the archive tool.
//
// Every byte of an archive is stored XORed with kScramble. Unscrambled and little-endian, it holds the magic, the
// version, the directory records {u8 flags, u8 name length, name, u32 size, u64 FILETIME}, a flags byte with
// kEndOfDirectory set, and then the files' data one after another in directory order.
namespace PakFormat {

inline constexpr uint32_t kMagic = 0xBAC04AC0;
inline constexpr uint32_t kVersion = 0;
inline constexpr uint8_t kScramble = 0x9D;
inline constexpr uint8_t kEndOfDirectory = 0x80;
inline constexpr size_t kHeaderSize = 8;          // magic + version
inline constexpr size_t kRecordFixedSize = 2 + 4 + 8;  // flags, name length, size, time
inline constexpr size_t kMaxNameLength = 255;

// The lookup key of a stored name: the name upper-cased, otherwise unchanged.
std::string MakeKey(std::string_view name);

// Windows FILETIME (100-ns intervals since 1601-01-01 UTC) from and to a file-system time stamp. Times before
// 1601 give 0. The file clock spans far less than a FILETIME (with the usual library, about 1881 to 2466), so a
// FILETIME outside its span, like the 0 of writers that keep no dates, has no time stamp: nullopt.
uint64_t ToFileTime(std::filesystem::file_time_type time);
std::optional<std::filesystem::file_time_type> FromFileTime(uint64_t fileTime);

}  // namespace PakFormat
