#pragma once

#include <cstddef>
#include <cstdint>

// The .lzp picture: the form the content build gives its sprite pages, so that a page decodes at the speed of a
// memory copy. Two forms, told apart by their magic; little-endian throughout.
//
// The dense form, ARGB pixels:
//
//   0   "LZP1"   magic
//   4   u32      width
//   8   u32      height
//   12  u32      length of the block that follows, which ends the file
//   16  the pixels as one LZ4 block: width x height ARGB words as the bytes B, G, R, A, rows from the top
//
// The packed form, the page as the 2-D road draws it (graphics/imagefiles/packed_page.h): premultiplied words, the
// runs of like pixels of each row, and the words of the runs kept alone, the long clear runs left out:
//
//   0   "LZP2"   magic
//   4   u32      width
//   8   u32      height
//   12  u32      runs: how many runs the rows hold, all rows together
//   16  u32      words: how many words the kept runs hold
//   20  u32      length of the runs' block
//   24  u32      length of the words' block (0 when there are no words)
//   28  the runs' block, one LZ4 block of u16 fields: each row's run count, rows from the top, then each run's
//       last column, rows from the top and left to right, with 0x8000 added when the run's words are kept
//       the words' block, one LZ4 block: the kept runs' premultiplied ARGB words as the bytes B, G, R, A, in the
//       order of their runs; it ends the file
//
// Any other length, size, count or block is a damaged file; so is a row whose runs do not rise to its last
// column, or whose kept runs do not hold as many words as the header says.
namespace LzpFormat {

inline constexpr char kMagic[4] = {'L', 'Z', 'P', '1'};
inline constexpr size_t kHeaderSize = 16;

inline constexpr char kPackedMagic[4] = {'L', 'Z', 'P', '2'};
inline constexpr size_t kPackedHeaderSize = 28;

}  // namespace LzpFormat
