// Decodes the input as a .lzp picture, in either form; a page in the packed form is also taken into a software
// image as the 2-D road takes it, and every row of it read back.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "fuzz/scratch_dir.h"
#include "graphics/imagefiles/image_readers.h"
#include "graphics/imagefiles/packed_page.h"
#include "graphics/software/memory_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz_support::Scratch().Write("input.lzp", data, size);
    ReadLzpImage(path);
    std::unique_ptr<ImageLib::PackedPage> page = ImageLib::DecodePackedPage(data, size);
    if (!page) return 0;
    Plix::MemoryImage image(nullptr);
    image.AdoptPackedPage(std::move(*page));
    std::vector<uint32_t> row(static_cast<size_t>(image.width));
    uint32_t hint = Plix::RunTable::kNoHint;
    for (int y = 0; y < image.height; ++y) image.ReadNativeAlphaRow(y, 0, image.width, row.data(), hint);
    image.GetBits();
    return 0;
}
