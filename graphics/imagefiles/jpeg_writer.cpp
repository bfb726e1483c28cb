#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "graphics/imagefiles/image_readers.h"
#include "graphics/imagefiles/image_write_target.h"
#include "graphics/imagefiles/jpeg_error.h"

namespace {

constexpr int kQuality = 80;

// The encoded file lands in a buffer the library grows with malloc; freed by the caller.
struct JpegWriteJob {
    jpeg_compress_struct cinfo;
    ImageLib::JpegErrorManager err;
    unsigned char* encoded = nullptr;
    unsigned long encodedSize = 0;
};

// Everything between setjmp and a library error lives here: only trivial locals, so the non-local return
// skips no destructor.
bool EncodeJpeg(JpegWriteJob* job, const ImageLib::Image* image) {
    jpeg_compress_struct* cinfo = &job->cinfo;
    if (setjmp(job->err.jump)) return false;

    jpeg_mem_dest(cinfo, &job->encoded, &job->encodedSize);
    const auto width = static_cast<JDIMENSION>(image->GetWidth());
    cinfo->image_width = width;
    cinfo->image_height = static_cast<JDIMENSION>(image->GetHeight());
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_RGB;
    jpeg_set_defaults(cinfo);
    cinfo->optimize_coding = TRUE;
    jpeg_set_quality(cinfo, kQuality, TRUE);
    jpeg_start_compress(cinfo, TRUE);

    JSAMPARRAY row = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, width * 3, 1);
    const uint32_t* bits = image->GetBits();
    while (cinfo->next_scanline < cinfo->image_height) {
        const uint32_t* in = bits + size_t{cinfo->next_scanline} * width;
        JSAMPROW p = row[0];
        for (JDIMENSION x = 0; x < width; ++x) {
            *p++ = static_cast<JSAMPLE>(in[x] >> 16);
            *p++ = static_cast<JSAMPLE>(in[x] >> 8);
            *p++ = static_cast<JSAMPLE>(in[x]);
        }
        jpeg_write_scanlines(cinfo, row, 1);
    }
    jpeg_finish_compress(cinfo);
    return true;
}

}  // namespace

// RGB at quality 80 with optimised entropy coding; the alpha channel is dropped.
bool WriteJpegImage(std::string_view path, const ImageLib::Image& image) {
    if (image.GetWidth() <= 0 || image.GetHeight() <= 0 || !image.GetBits()) return false;
    JpegWriteJob job{};
    job.cinfo.err = ImageLib::JpegStdErrorWithJump(&job.err);
    jpeg_create_compress(&job.cinfo);
    const bool ok = EncodeJpeg(&job, &image);
    jpeg_destroy_compress(&job.cinfo);
    const bool written =
        ok && ImageLib::WriteEncodedImageFile(
                  path, std::string_view(reinterpret_cast<const char*>(job.encoded), job.encodedSize));
    std::free(job.encoded);
    return written;
}
