#include <openjpeg.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "graphics/imagefiles/image_readers.h"
#include "graphics/imagefiles/jpeg2000_demand.h"
#include "graphics/imagefiles/pak_file_closer.h"

// JPEG 2000 files (raw .j2k code streams and .jp2 boxes, told apart by their first bytes) decoded with OpenJPEG.
//
// Components become ARGB words as follows, always opaque:
// - 1 or 2 components: grey from the first (a second, alpha, component is not used);
// - 3 or 4 components: red, green and blue from the first three (a fourth is not used), converted from YCbCr
//   when the file says its colour space is sYCC;
// - files with more than 4 components are refused;
// - every component is scaled from its precision (1 to 16 bits, signed values offset to unsigned) to 8 bits;
// - a subsampled component is stretched to the full picture by repeating its samples.
//
// Memory: before OpenJPEG sees the file, its headers are read for what decoding will allocate
// (ForeseeJpeg2000Demand). The component planes may take as much as the largest picture any decoder gives
// (kMaxImagePixels ARGB words), and everything together a quarter more than that (tile coding parameters,
// one tile's buffers, code-blocks); a file that asks for more is refused.

namespace {

constexpr uint8_t kCodestreamMagic[] = {0xFF, 0x4F, 0xFF, 0x51};
constexpr uint8_t kJp2Magic[] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
constexpr uint32_t kMaxComponents = 4;
constexpr uint32_t kMaxPrecision = 16;
constexpr uint64_t kPlaneBudget = uint64_t{ImageLib::kMaxImagePixels} * 4;
constexpr uint64_t kDecodeBudget = kPlaneBudget + kPlaneBudget / 4;

OPJ_SIZE_T J2kReadCallback(void* buffer, OPJ_SIZE_T size, void* user) {
    const size_t got = PakFileRead(buffer, 1, size, static_cast<PakFileHandle*>(user));
    return got == 0 ? static_cast<OPJ_SIZE_T>(-1) : got;
}

OPJ_OFF_T J2kSkipCallback(OPJ_OFF_T count, void* user) {
    auto* file = static_cast<PakFileHandle*>(user);
    return PakFileSeek(file, count, SEEK_CUR) == 0 ? count : -1;
}

OPJ_BOOL J2kSeekCallback(OPJ_OFF_T offset, void* user) {
    return PakFileSeek(static_cast<PakFileHandle*>(user), offset, SEEK_SET) == 0 ? OPJ_TRUE : OPJ_FALSE;
}

struct CodecDeleter {
    void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct StreamDeleter {
    void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct ImageDeleter {
    void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};

// One component's samples, scaled to 8 bits, for output pixel (x, y).
class ComponentReader {
public:
    ComponentReader(const opj_image_t& image, const opj_image_comp_t& comp) : comp_(comp) {
        max_ = (int64_t{1} << comp.prec) - 1;
        offset_ = comp.sgnd ? int64_t{1} << (comp.prec - 1) : 0;
        imageX0_ = image.x0;
        imageY0_ = image.y0;
    }

    uint32_t At(uint32_t x, uint32_t y) const {
        const int64_t cx = std::clamp<int64_t>((imageX0_ + x) / comp_.dx - int64_t{comp_.x0}, 0, comp_.w - 1);
        const int64_t cy = std::clamp<int64_t>((imageY0_ + y) / comp_.dy - int64_t{comp_.y0}, 0, comp_.h - 1);
        const int64_t v = std::clamp<int64_t>(comp_.data[cy * comp_.w + cx] + offset_, 0, max_);
        return static_cast<uint32_t>((v * 255 + max_ / 2) / max_);
    }

private:
    const opj_image_comp_t& comp_;
    int64_t max_ = 1;
    int64_t offset_ = 0;
    int64_t imageX0_ = 0;
    int64_t imageY0_ = 0;
};

bool UsableComponent(const opj_image_comp_t& comp) {
    return comp.data != nullptr && comp.w > 0 && comp.h > 0 && comp.dx > 0 && comp.dy > 0 && comp.prec >= 1 &&
           comp.prec <= kMaxPrecision;
}

uint32_t Clamp8(int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); }

void ConvertToArgb(const opj_image_t& decoded, ImageLib::Image* image) {
    const uint32_t width = static_cast<uint32_t>(image->GetWidth());
    const uint32_t height = static_cast<uint32_t>(image->GetHeight());
    uint32_t* out = image->GetBits();
    if (decoded.numcomps < 3) {
        const ComponentReader grey(decoded, decoded.comps[0]);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                const uint32_t v = grey.At(x, y);
                *out++ = 0xFF000000u | v << 16 | v << 8 | v;
            }
        return;
    }
    const ComponentReader c0(decoded, decoded.comps[0]), c1(decoded, decoded.comps[1]), c2(decoded, decoded.comps[2]);
    const bool ycc = decoded.color_space == OPJ_CLRSPC_SYCC;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t r = c0.At(x, y), g = c1.At(x, y), b = c2.At(x, y);
            if (ycc) {
                const int luma = static_cast<int>(r), cb = static_cast<int>(g) - 128, cr = static_cast<int>(b) - 128;
                r = Clamp8(luma + (cr * 91881 + 32768) / 65536);
                g = Clamp8(luma - (cb * 22554 + cr * 46802 + 32768) / 65536);
                b = Clamp8(luma + (cb * 116130 + 32768) / 65536);
            }
            *out++ = 0xFF000000u | r << 16 | g << 8 | b;
        }
}

}  // namespace

std::unique_ptr<ImageLib::Image> ReadJpeg2000Image(std::string_view path) {
    ImageLib::PakFilePtr file(PakFileOpen(path, "rb"));
    if (!file) return nullptr;

    uint8_t magic[sizeof kJp2Magic] = {};
    const size_t got = PakFileRead(magic, 1, sizeof magic, file.get());
    OPJ_CODEC_FORMAT format;
    if (got >= sizeof kCodestreamMagic && std::memcmp(magic, kCodestreamMagic, sizeof kCodestreamMagic) == 0)
        format = OPJ_CODEC_J2K;
    else if (got == sizeof kJp2Magic && std::memcmp(magic, kJp2Magic, sizeof kJp2Magic) == 0)
        format = OPJ_CODEC_JP2;
    else
        return nullptr;
    const auto demand = ImageLib::ForeseeJpeg2000Demand(file.get(), format == OPJ_CODEC_JP2);
    if (!demand || demand->components > kMaxComponents || demand->planeBytes > kPlaneBudget ||
        demand->planeBytes + demand->workBytes > kDecodeBudget)
        return nullptr;
    if (PakFileSeek(file.get(), 0, SEEK_END) != 0) return nullptr;
    const int64_t length = PakFileTell(file.get());
    if (length <= 0 || PakFileSeek(file.get(), 0, SEEK_SET) != 0) return nullptr;

    std::unique_ptr<opj_stream_t, StreamDeleter> stream(opj_stream_create(64 * 1024, OPJ_TRUE));
    if (!stream) return nullptr;
    opj_stream_set_user_data(stream.get(), file.get(), nullptr);
    opj_stream_set_user_data_length(stream.get(), static_cast<OPJ_UINT64>(length));
    opj_stream_set_read_function(stream.get(), J2kReadCallback);
    opj_stream_set_skip_function(stream.get(), J2kSkipCallback);
    opj_stream_set_seek_function(stream.get(), J2kSeekCallback);

    std::unique_ptr<opj_codec_t, CodecDeleter> codec(opj_create_decompress(format));
    if (!codec) return nullptr;
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(codec.get(), &parameters)) return nullptr;

    opj_image_t* rawHeader = nullptr;
    const bool headerRead = opj_read_header(stream.get(), codec.get(), &rawHeader);
    std::unique_ptr<opj_image_t, ImageDeleter> decoded(rawHeader);
    if (!headerRead || !decoded) return nullptr;
    if (decoded->x1 <= decoded->x0 || decoded->y1 <= decoded->y0) return nullptr;
    const int64_t width = int64_t{decoded->x1} - decoded->x0;
    const int64_t height = int64_t{decoded->y1} - decoded->y0;
    if (!ImageLib::IsAcceptableImageSize(width, height)) return nullptr;
    if (decoded->numcomps == 0 || decoded->numcomps > kMaxComponents) return nullptr;

    if (!opj_decode(codec.get(), stream.get(), decoded.get()) || !opj_end_decompress(codec.get(), stream.get()))
        return nullptr;
    if (decoded->x1 - decoded->x0 != width || decoded->y1 - decoded->y0 != height) return nullptr;
    const uint32_t used = decoded->numcomps < 3 ? 1 : 3;
    if (decoded->numcomps < used) return nullptr;
    for (uint32_t i = 0; i < used; ++i)
        if (!UsableComponent(decoded->comps[i])) return nullptr;

    auto image = std::make_unique<ImageLib::Image>();
    if (!image->Allocate(width, height)) return nullptr;
    ConvertToArgb(*decoded, image.get());
    return image;
}
