// Decodes the input as a .lzp picture.

#include <cstddef>
#include <cstdint>

#include "fuzz/scratch_dir.h"
#include "graphics/imagefiles/image_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz_support::Scratch().Write("input.lzp", data, size);
    ReadLzpImage(path);
    return 0;
}
