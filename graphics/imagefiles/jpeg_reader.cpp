#include <cstdint>

#include "graphics/imagefiles/image_readers.h"
#include "graphics/imagefiles/jpeg_error.h"
#include "graphics/imagefiles/pak_file_closer.h"

#include <jerror.h>

namespace {

constexpr size_t kSourceBufferSize = 4096;

// A libjpeg data source over an archive-layer file.
struct JpegPakSource {
    jpeg_source_mgr base;
    PakFileHandle* file;
    JOCTET* buffer;
    bool startOfFile;
};

void JpegInitSource(j_decompress_ptr cinfo) { reinterpret_cast<JpegPakSource*>(cinfo->src)->startOfFile = true; }

boolean JpegFillInputBuffer(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<JpegPakSource*>(cinfo->src);
    size_t got = PakFileRead(src->buffer, 1, kSourceBufferSize, src->file);
    if (got == 0) {
        if (src->startOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
        WARNMS(cinfo, JWRN_JPEG_EOF);
        // A fake end-of-image marker lets the library finish a truncated file with what it has.
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        got = 2;
    }
    src->base.next_input_byte = src->buffer;
    src->base.bytes_in_buffer = got;
    src->startOfFile = false;
    return TRUE;
}

void JpegSkipInputData(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    jpeg_source_mgr* src = cinfo->src;
    while (count > static_cast<long>(src->bytes_in_buffer)) {
        count -= static_cast<long>(src->bytes_in_buffer);
        JpegFillInputBuffer(cinfo);
    }
    src->next_input_byte += count;
    src->bytes_in_buffer -= static_cast<size_t>(count);
}

void JpegTermSource(j_decompress_ptr) {}

void JpegSetFileSource(j_decompress_ptr cinfo, PakFileHandle* file) {
    auto* src = static_cast<JpegPakSource*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(JpegPakSource)));
    src->buffer = static_cast<JOCTET*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, kSourceBufferSize));
    src->file = file;
    src->startOfFile = true;
    src->base.init_source = JpegInitSource;
    src->base.fill_input_buffer = JpegFillInputBuffer;
    src->base.skip_input_data = JpegSkipInputData;
    src->base.resync_to_restart = jpeg_resync_to_restart;
    src->base.term_source = JpegTermSource;
    src->base.bytes_in_buffer = 0;
    src->base.next_input_byte = nullptr;
    cinfo->src = &src->base;
}

// Four-component files are CMYK (or YCCK, which the library turns into CMYK). Files with an Adobe marker store
// the inks inverted, which is what nearly every such file in the wild has.
uint32_t CmykToArgb(const JSAMPLE* p, bool inverted) {
    unsigned c = p[0], m = p[1], y = p[2], k = p[3];
    if (!inverted) {
        c = 255 - c;
        m = 255 - m;
        y = 255 - y;
        k = 255 - k;
    }
    const uint32_t r = (c * k + 127) / 255, g = (m * k + 127) / 255, b = (y * k + 127) / 255;
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// Everything between setjmp and a library error lives here: only trivial locals, so the non-local return
// skips no destructor. The caller creates and destroys the decompressor and owns the image.
bool DecodeJpeg(jpeg_decompress_struct* cinfo, ImageLib::JpegErrorManager* err, ImageLib::Image* image) {
    if (setjmp(err->jump)) return false;

    jpeg_read_header(cinfo, TRUE);
    if (!ImageLib::IsAcceptableImageSize(cinfo->image_width, cinfo->image_height)) return false;
    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    // Grey and colour files are expanded by the library straight into ARGB words in memory order.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_ARGB;
#else
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
#endif
    jpeg_start_decompress(cinfo);
    if (cinfo->output_components != 4) return false;

    const JDIMENSION width = cinfo->output_width;
    if (!image->Allocate(width, cinfo->output_height)) return false;
    JSAMPARRAY row = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, width * 4, 1);
    uint32_t* bits = image->GetBits();
    while (cinfo->output_scanline < cinfo->output_height) {
        uint32_t* out = bits + size_t{cinfo->output_scanline} * width;
        if (!cmyk) {
            JSAMPROW target = reinterpret_cast<JSAMPROW>(out);
            jpeg_read_scanlines(cinfo, &target, 1);
            continue;
        }
        jpeg_read_scanlines(cinfo, row, 1);
        for (JDIMENSION x = 0; x < width; ++x) out[x] = CmykToArgb(row[0] + x * 4, cinfo->saw_Adobe_marker);
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

}  // namespace

std::unique_ptr<ImageLib::Image> ReadJpegImage(std::string_view path) {
    ImageLib::PakFilePtr file(PakFileOpen(path, "rb"));
    if (!file) return nullptr;

    jpeg_decompress_struct cinfo{};
    ImageLib::JpegErrorManager err{};
    cinfo.err = ImageLib::JpegStdErrorWithJump(&err);
    jpeg_create_decompress(&cinfo);
    JpegSetFileSource(&cinfo, file.get());

    auto image = std::make_unique<ImageLib::Image>();
    const bool ok = DecodeJpeg(&cinfo, &err, image.get());
    jpeg_destroy_decompress(&cinfo);
    if (!ok) return nullptr;
    return image;
}
