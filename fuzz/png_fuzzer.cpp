// Decodes the input as a .png file.

#include <cstddef>
#include <cstdint>

#include "fuzz/image_fuzz_support.h"
#include "graphics/imagefiles/image_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = image_fuzz::Scratch().Write("input.png", data, size);
    ReadPngImage(path);
    return 0;
}
