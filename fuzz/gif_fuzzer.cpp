// Decodes the input as a GIF file, then once more as the image data of a small fixed image so that mutations
// reach the code-table logic without first having to get the headers right.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "graphics/imagefiles/gif_decoder.h"

namespace {

void Decode(std::span<const uint8_t> bytes) {
  ImageLib::GifMemoryInput input(bytes);
  // Large pictures only cost time here: zero-filling them finds nothing.
  ImageLib::DecodeGif(input, int64_t{1} << 20);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Decode({data, size});
  if (size == 0) return 0;

  // GIF89a, a 2-entry global table, a graphic control extension with transparent index 1, then a descriptor of
  // 37 x 11 (interlaced when the first input byte is odd), the input's remaining bytes being the image data.
  std::vector<uint8_t> file = {'G', 'I', 'F', '8', '9', 'a', 37, 0, 11, 0, 0x80, 0, 0,
                               0x10, 0x20, 0x30, 0x40, 0x50, 0x60,
                               0x21, 0xF9, 4, 1, 0, 0, 1, 0,
                               0x2C, 0, 0, 0, 0, 37, 0, 11, 0, static_cast<uint8_t>((data[0] & 1) << 6)};
  file.insert(file.end(), data + 1, data + size);
  Decode(file);
  return 0;
}
