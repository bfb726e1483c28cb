#pragma once

#include <cstddef>
#include <cstdint>

// The .lzp picture: the form the content build gives its sprite pages, so that a page decodes at the speed of a
// memory copy. Little-endian throughout:
//
//   0   "LZP1"   magic
//   4   u32      width
//   8   u32      height
//   12  u32      length of the block that follows, which ends the file
//   16  the pixels as one LZ4 block: width x height ARGB words as the bytes B, G, R, A, rows from the top
//
// Any other length, size or block is a damaged file.
namespace LzpFormat {

inline constexpr char kMagic[4] = {'L', 'Z', 'P', '1'};
inline constexpr size_t kHeaderSize = 16;

}  // namespace LzpFormat
