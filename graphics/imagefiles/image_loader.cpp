#include <cstddef>
#include <string>

#include "graphics/imagefiles/image_readers.h"
#include "platform/text/ascii.h"

namespace {

using Reader = std::unique_ptr<ImageLib::Image> (*)(std::string_view);

struct Format {
    const char* extension;
    Reader read;
};

// Probed in this order; the first that yields an image wins.
constexpr Format kFormats[] = {
    {".tga", ReadTgaImage}, {".jpg", ReadJpegImage},     {".png", ReadPngImage},
    {".gif", ReadGifImage}, {".j2k", ReadJpeg2000Image}, {".jp2", ReadJpeg2000Image},
    {".lzp", ReadLzpImage},
};

// Position just after the last '\' or '/', or 0 when there is neither.
size_t FileNameStart(std::string_view path) {
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string_view::npos ? 0 : separator + 1;
}

std::unique_ptr<ImageLib::Image> ProbeFormats(std::string_view path) {
    std::string_view base = path;
    std::string_view extension;
    const size_t dot = path.rfind('.');
    if (dot != std::string_view::npos && dot >= FileNameStart(path)) {
        base = path.substr(0, dot);
        extension = path.substr(dot);
    }
    for (const Format& format : kFormats) {
        if (!extension.empty() && !plat::equalsIgnoreAsciiCase(extension, format.extension)) continue;
        std::string candidate(base);
        candidate += format.extension;
        if (auto image = format.read(candidate)) return image;
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<ImageLib::Image> LoadImageFile(std::string_view path, bool allowAlpha) {
    std::unique_ptr<ImageLib::Image> image = ProbeFormats(path);
    if (!allowAlpha) return image;

    // The alpha image is "_<name>" beside the file, else "<name>_". With an extension, the second form has
    // the extension "<ext>_", which no format matches.
    const size_t nameStart = FileNameStart(path);
    std::string alphaPath;
    alphaPath.reserve(path.size() + 1);
    alphaPath.append(path.substr(0, nameStart)).append("_").append(path.substr(nameStart));
    std::unique_ptr<ImageLib::Image> alpha = LoadImageFile(alphaPath, false);
    if (!alpha) alpha = LoadImageFile(std::string(path) + "_", false);
    if (!alpha) return image;

    const size_t count = size_t(alpha->GetWidth()) * size_t(alpha->GetHeight());
    const uint32_t* alphaBits = alpha->GetBits();
    if (image) {
        if (image->GetWidth() == alpha->GetWidth() && image->GetHeight() == alpha->GetHeight()) {
            uint32_t* bits = image->GetBits();
            for (size_t i = 0; i < count; ++i) bits[i] = (bits[i] & 0x00FFFFFFu) | (alphaBits[i] & 0xFFu) << 24;
        }
        return image;
    }

    // Only the alpha image exists: it becomes a mask in the alpha-only colour.
    const uint32_t colour = ImageLib::AlphaOnlyColor & 0x00FFFFFFu;
    uint32_t* bits = alpha->GetBits();
    for (size_t i = 0; i < count; ++i) bits[i] = (bits[i] & 0xFFu) << 24 | colour;
    return alpha;
}
