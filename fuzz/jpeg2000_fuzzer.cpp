// Decodes the input as a .j2k file.

#include <cstddef>
#include <cstdint>

#include "fuzz/scratch_dir.h"
#include "graphics/imagefiles/image_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz_support::Scratch().Write("input.j2k", data, size);
    ReadJpeg2000Image(path);
    return 0;
}
