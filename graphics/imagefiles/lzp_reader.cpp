#include <lz4.h>

#include <cstring>
#include <memory>
#include <new>

#include "graphics/imagefiles/image_readers.h"
#include "graphics/imagefiles/lzp_format.h"
#include "graphics/imagefiles/packed_page.h"
#include "graphics/imagefiles/pak_file_closer.h"

namespace {

uint32_t Le32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

}  // namespace

std::unique_ptr<ImageLib::Image> ReadLzpImage(std::string_view path) {
    ImageLib::PakFilePtr file(PakFileOpen(path, "rb"));
    if (!file) return nullptr;

    uint8_t header[LzpFormat::kHeaderSize];
    if (PakFileRead(header, 1, sizeof header, file.get()) != sizeof header) return nullptr;
    if (std::memcmp(header, LzpFormat::kPackedMagic, sizeof LzpFormat::kPackedMagic) == 0) {
        // A page in the packed form: its ARGB pixels from its premultiplied words.
        file.reset();
        const std::unique_ptr<ImageLib::PackedPage> page = ImageLib::ReadPackedPage(path);
        return page ? ImageLib::UnpackPage(*page) : nullptr;
    }
    if (std::memcmp(header, LzpFormat::kMagic, sizeof LzpFormat::kMagic) != 0) return nullptr;
    const uint32_t width = Le32(header + 4);
    const uint32_t height = Le32(header + 8);
    const uint32_t blockSize = Le32(header + 12);
    if (!ImageLib::IsAcceptableImageSize(width, height)) return nullptr;
    // The accepted sizes keep the pixels' bytes within LZ4's int counts.
    const int rawSize = static_cast<int>(int64_t{width} * height * 4);
    if (blockSize == 0 || blockSize > static_cast<uint32_t>(LZ4_compressBound(rawSize))) return nullptr;
    // Every byte of a block gives at most 255 bytes of pixels: a block too short to fill the picture is refused
    // before the picture is allocated (a few bytes would otherwise claim the largest one).
    if (uint64_t{blockSize} * 255 < static_cast<uint64_t>(rawSize)) return nullptr;

    std::unique_ptr<char[]> block(new (std::nothrow) char[blockSize + 1]);
    if (!block) return nullptr;
    // One byte more than the block: a file that goes on after it is damaged.
    if (PakFileRead(block.get(), 1, size_t{blockSize} + 1, file.get()) != blockSize) return nullptr;

    auto image = std::make_unique<ImageLib::Image>();
    if (!image->Allocate(width, height, false)) return nullptr;
    // The block must fill every pixel, exactly: a shorter one would leave words unset.
    if (LZ4_decompress_safe(block.get(), reinterpret_cast<char*>(image->GetBits()), static_cast<int>(blockSize),
                            rawSize) != rawSize)
        return nullptr;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    uint32_t* bits = image->GetBits();
    for (size_t i = 0, n = size_t{width} * height; i < n; ++i) bits[i] = __builtin_bswap32(bits[i]);
#endif
    return image;
}
