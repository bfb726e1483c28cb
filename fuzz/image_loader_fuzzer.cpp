// Splits the input into up to three files (a main image and both forms of alpha image, each in a format chosen
// by the input) and loads them by name with alpha merging, which exercises the format probing and the merge.
//
// Layout: one byte choosing the three formats, then for each file a 16-bit little-endian length and its bytes;
// the last file takes whatever is left.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/scratch_dir.h"
#include "graphics/imagefiles/image_readers.h"

namespace {

const char* const kExtensions[] = {".tga", ".jpg", ".png", ".gif", ".j2k", ".jp2"};
const char* const kNames[] = {"a", "_a", "a_"};
constexpr unsigned kRadix[] = {1, 6, 36};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const fuzz_support::ScratchDir& scratch = fuzz_support::Scratch();
    const unsigned formats = data[0];
    ++data;
    --size;
    std::string written[3];
    for (int i = 0; i < 3; ++i) {
        size_t length = size;
        if (i < 2) {
            if (size < 2) break;
            length = std::min<size_t>(size - 2, size_t{data[0]} | size_t{data[1]} << 8);
            data += 2;
            size -= 2;
        }
        written[i] = std::string(kNames[i]) + kExtensions[formats / kRadix[i] % 6];
        scratch.Write(written[i], data, length);
        data += length;
        size -= length;
    }
    LoadImageFile(scratch.File("a"), true);
    for (const std::string& name : written)
        if (!name.empty()) scratch.Remove(name);
    return 0;
}
