/*
 * Turns an Image into a dense "LZP1" file: after the size check, each ARGB word is spelled out as
 * the bytes B, G, R, A, the bytes are compressed as one LZ4 high-compression block, and a 16-byte
 * header (magic, width, height, block length) goes before it.
 */
#include <lz4hc.h>

#include <string>
#include <vector>

#include "graphics/imagefiles/image_readers.h"
#include "graphics/imagefiles/image_write_target.h"
#include "graphics/imagefiles/lzp_format.h"

namespace {

// Low byte first: 0x00000102 appends 02 01 00 00.
void AppendLe32(std::string& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift & 0xFF));
}

}  // namespace

// The high-compression coder at its default level: written once by the content build, read at every load, and
// LZ4's decoder is as fast whatever the level.
bool WriteLzpImage(std::string_view path, const ImageLib::Image& image) {
    if (!image.GetBits() || !ImageLib::IsAcceptableImageSize(image.GetWidth(), image.GetHeight())) return false;
    const size_t count = size_t(image.GetWidth()) * size_t(image.GetHeight());
    std::vector<char> pixels(count * 4);
    const uint32_t* bits = image.GetBits();
    // Bytes come from shifts, not memory, so the file is the same on machines of either byte
    // order.
    for (size_t i = 0; i < count; ++i) {
        const uint32_t word = bits[i];
        pixels[i * 4 + 0] = static_cast<char>(word & 0xFF);
        pixels[i * 4 + 1] = static_cast<char>(word >> 8 & 0xFF);
        pixels[i * 4 + 2] = static_cast<char>(word >> 16 & 0xFF);
        pixels[i * 4 + 3] = static_cast<char>(word >> 24);
    }
    const int rawSize = static_cast<int>(pixels.size());
    // LZ4_compressBound's worst case leaves the coder room for any input.
    std::vector<char> block(static_cast<size_t>(LZ4_compressBound(rawSize)));
    const int blockSize =
        LZ4_compress_HC(pixels.data(), block.data(), rawSize, static_cast<int>(block.size()), LZ4HC_CLEVEL_DEFAULT);
    // Zero or less means the coder failed; nothing is written.
    if (blockSize <= 0) return false;

    std::string encoded(LzpFormat::kMagic, sizeof LzpFormat::kMagic);
    AppendLe32(encoded, static_cast<uint32_t>(image.GetWidth()));
    AppendLe32(encoded, static_cast<uint32_t>(image.GetHeight()));
    AppendLe32(encoded, static_cast<uint32_t>(blockSize));
    encoded.append(block.data(), static_cast<size_t>(blockSize));
    return ImageLib::WriteEncodedImageFile(path, encoded);
}
