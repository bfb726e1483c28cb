#include <png.h>

#include <csetjmp>

#include "graphics/imagefiles/image_readers.h"
#include "graphics/imagefiles/pak_file_closer.h"

namespace {

constexpr png_alloc_size_t kMaxChunkBytes = 8 * 1024 * 1024;
constexpr png_byte kSkippedChunks[] = "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0"
                                      "sRGB\0tEXt\0tIME\0zTXt";
constexpr int kSkippedChunkCount = sizeof kSkippedChunks / 5;

void PngReadCallback(png_structp png, png_bytep data, size_t length) {
    auto* file = static_cast<PakFileHandle*>(png_get_io_ptr(png));
    if (PakFileRead(data, 1, length, file) != length) png_error(png, "Read Error");
}

// Everything between setjmp and a library error lives here: only trivial locals, so the non-local return
// skips no destructor. The caller owns the structures, the file and the image. False on any failure.
bool DecodePng(png_structp png, png_infop info, ImageLib::Image* image) {
    if (setjmp(png_jmpbuf(png))) return false;

    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (!ImageLib::IsAcceptableImageSize(width, height)) return false;

    // Every colour type and depth arrives as 8-bit B, G, R, A: the bytes of an ARGB word in memory order on a
    // little-endian machine (swapped to A, R, G, B on a big-endian one).
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    png_set_swap_alpha(png);
#else
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
#endif
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t{width} * 4) return false;

    // Every pixel is written: by its row, or (interlaced) by the pass that holds it.
    if (!image->Allocate(width, height, false)) return false;
    uint32_t* bits = image->GetBits();
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, reinterpret_cast<png_bytep>(bits + size_t{y} * width), nullptr);
    }
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

std::unique_ptr<ImageLib::Image> ReadPngImage(std::string_view path) {
    ImageLib::PakFilePtr file(PakFileOpen(path, "rb"));
    if (!file) return nullptr;

    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return nullptr;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return nullptr;
    }
    png_set_read_fn(png, file.get(), PngReadCallback);
    png_set_user_limits(png, ImageLib::kMaxImageSide, ImageLib::kMaxImageSide);
    // Only the header, palette, transparency and image data matter here. libpng buffers other ancillary chunks
    // whole (zero-filled), so a forged length on one could cost a gigabyte; they are skipped unread instead.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks, kSkippedChunkCount);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    // A picture of the game's own archive was checked whole when the archive was built, and each chunk's CRC
    // still covers its compressed bytes: the zlib stream's Adler-32 on top of that costs a pass over every
    // decoded row and finds nothing. A loose file, which anything may have written, keeps every check.
    if (file->entry) png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);

    auto image = std::make_unique<ImageLib::Image>();
    const bool ok = DecodePng(png, info, image.get());
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) return nullptr;
    return image;
}
