// Decodes the input as a .png file.

#include <cstddef>
#include <cstdint>

#include "fuzz/scratch_dir.h"
#include "graphics/imagefiles/image_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz_support::Scratch().Write("input.png", data, size);
    ReadPngImage(path);
    return 0;
}
