#include <cstdint>
#include <cstdio>

#include "graphics/imagefiles/image_readers.h"
#include "graphics/imagefiles/pak_file_closer.h"

namespace {

constexpr uint8_t kTypeUncompressedTrueColour = 2;
constexpr uint8_t kDescriptorTopLeftAlpha8 = 0x28;

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

// Only uncompressed 32-bit files with 8 alpha bits and a top-left origin are read: the form the content tools
// write. The identification field and any colour map lie between the header and the pixels and are skipped.
std::unique_ptr<ImageLib::Image> ReadTgaImage(std::string_view path) {
    ImageLib::PakFilePtr file(PakFileOpen(path, "rb"));
    if (!file) return nullptr;

    uint8_t header[18];
    if (PakFileRead(header, 1, sizeof header, file.get()) != sizeof header) return nullptr;
    const uint8_t idLength = header[0];
    const uint8_t colourMapType = header[1];
    const uint8_t imageType = header[2];
    const uint16_t colourMapLength = Le16(header + 5);
    const uint8_t colourMapEntryBits = header[7];
    const uint16_t width = Le16(header + 12);
    const uint16_t height = Le16(header + 14);
    const uint8_t pixelDepth = header[16];
    const uint8_t descriptor = header[17];

    if (imageType != kTypeUncompressedTrueColour || pixelDepth != 32 || descriptor != kDescriptorTopLeftAlpha8)
        return nullptr;
    if (!ImageLib::IsAcceptableImageSize(width, height)) return nullptr;

    int64_t skip = idLength;
    if (colourMapType != 0) skip += int64_t{colourMapLength} * ((colourMapEntryBits + 7) / 8);
    if (skip > 0 && PakFileSeek(file.get(), skip, SEEK_CUR) != 0) return nullptr;

    auto image = std::make_unique<ImageLib::Image>();
    if (!image->Allocate(width, height)) return nullptr;

    // The B, G, R, A bytes go straight into the pixel array and become words in place.
    const size_t count = size_t{width} * height;
    uint32_t* bits = image->GetBits();
    uint8_t* bytes = reinterpret_cast<uint8_t*>(bits);
    if (PakFileRead(bytes, 4, count, file.get()) != count) return nullptr;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = bytes + i * 4;
        bits[i] = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
                  static_cast<uint32_t>(p[3]) << 24;
    }
    return image;
}
