/*
 * Encodes an image of 32-bit pixel words as PNG bytes in memory with libpng, then hands the bytes
 * to the shared file writer. WritePngImage sets up the library structures and a row buffer, and
 * packs them with the output string into a PngWriteJob. EncodePng drives the library, and the
 * library's write callback appends each chunk to that string. A library error jumps back to
 * EncodePng's setjmp, so the caller destroys the structures on both outcomes and writes no file
 * unless encoding finished.
 */
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "graphics/imagefiles/image_readers.h"
#include "graphics/imagefiles/image_write_target.h"

namespace {

struct PngWriteJob {
    const ImageLib::Image* image;
    std::string* out;
    png_bytep row;
};

// An allocation failure becomes png_error, which jumps to EncodePng's setjmp instead of returning
// here.
void PngWriteCallback(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    bool failed = false;
    try {
        out->append(reinterpret_cast<const char*>(data), length);
    } catch (const std::bad_alloc&) {
        failed = true;  // no exception may cross the library's frames
    }
    if (failed) png_error(png, "Write Error");
}

// Output goes into a string, so there is nothing to flush.
void PngFlushCallback(png_structp) {}

// Everything between setjmp and a library error lives here: only trivial locals, so the non-local return
// skips no destructor.
bool EncodePng(png_structp png, png_infop info, const PngWriteJob* job) {
    if (setjmp(png_jmpbuf(png))) return false;

    const ImageLib::Image& image = *job->image;
    const auto width = static_cast<png_uint_32>(image.GetWidth());
    const auto height = static_cast<png_uint_32>(image.GetHeight());
    png_set_write_fn(png, job->out, PngWriteCallback, PngFlushCallback);
    png_color_8 significant{};
    significant.red = significant.green = significant.blue = significant.alpha = 8;
    png_set_sBIT(png, info, &significant);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const uint32_t* bits = image.GetBits();
    for (png_uint_32 y = 0; y < height; ++y) {
        png_bytep p = job->row;
        for (png_uint_32 x = 0; x < width; ++x) {
            // Each word holds alpha in its top byte and is written as R, G, B, A, so 0x80FF4020
            // becomes FF 40 20 80.
            const uint32_t word = *bits++;
            *p++ = static_cast<png_byte>(word >> 16);
            *p++ = static_cast<png_byte>(word >> 8);
            *p++ = static_cast<png_byte>(word);
            *p++ = static_cast<png_byte>(word >> 24);
        }
        png_write_row(png, job->row);
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

// 8-bit RGBA, not interlaced.
bool WritePngImage(std::string_view path, const ImageLib::Image& image) {
    if (image.GetWidth() <= 0 || image.GetHeight() <= 0 || !image.GetBits()) return false;
    std::string encoded;
    // The buffer is allocated here, outside the setjmp region, so it is freed even when the
    // library jumps out.
    std::vector<png_byte> row(size_t(image.GetWidth()) * 4);
    const PngWriteJob job{&image, &encoded, row.data()};

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    const bool ok = EncodePng(png, info, &job);
    png_destroy_write_struct(&png, &info);
    return ok && ImageLib::WriteEncodedImageFile(path, encoded);
}
