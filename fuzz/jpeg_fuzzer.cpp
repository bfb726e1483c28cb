// Decodes the input as a .jpg file.

#include <cstddef>
#include <cstdint>

#include "fuzz/scratch_dir.h"
#include "graphics/imagefiles/image_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz_support::Scratch().Write("input.jpg", data, size);
    ReadJpegImage(path);
    return 0;
}
