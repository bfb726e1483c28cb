#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/imagefiles/image_lib_image.h"

namespace ImageLib {

// A clear run this long or longer is left out of a packed page; a shorter one is kept, so that a figure's row with
// a small gap draws in one piece. The 2-D road packs its pictures by the same rule (MemoryImage::PackNativeAlpha).
inline constexpr uint32_t kShortestClearRunLeftOut = 8;

// A sprite page in the form the 2-D road draws it from: its pixels premultiplied (32-bit ARGB: alpha in the top
// byte, each colour times alpha + 1, shifted down by 8; a clear pixel is 0), cut row by row into runs of like
// pixels (clear, opaque, in between), and of those only the words of the runs kept: every run but the long clear
// ones (the margins around and between the page's frames), which read as 0. The content build writes its pages in
// this form (lzp_format.h), so that a load takes the words straight into their place.
struct PackedPage {
    int32_t width = 0;
    int32_t height = 0;
    // Row y's runs are ends[rows[y]] .. ends[rows[y + 1] - 1], each the column after its last, rising to width
    // (as RunTable::FromEnds takes them); rows has height + 1 entries. kept[i]: run i's words are in the store.
    std::vector<uint32_t> rows;
    std::vector<uint32_t> ends;
    std::vector<uint8_t> kept;
    // The kept runs' words, row after row and left to right (wordCount of them; the array holds one at least).
    std::unique_ptr<uint32_t[]> words;
    std::size_t wordCount = 0;
    // Whether some pixel is in between clear and opaque, and whether some pixel is clear.
    bool hasAlpha = false;
    bool hasTransparency = false;
};

// The packed form of ARGB pixels; null for an image without pixels or of a size the decoders refuse.
std::unique_ptr<PackedPage> PackPage(const Image& argb);

// The ARGB pixels of a page. Clear and opaque pixels come back exactly; a pixel in between comes back as the
// smallest colour that premultiplies to its word again, so that packing the result gives the same page.
std::unique_ptr<Image> UnpackPage(const PackedPage& page);

// The page as a file (lzp_format.h, "LZP2"); empty when it cannot be encoded.
std::string EncodePackedPage(const PackedPage& page);
// Writes the packed form of the pixels as a file; false when it cannot.
bool WritePackedPage(std::string_view path, const Image& argb);

// Reads a page written in the packed form through the archive layer (any thread). Null for a missing or damaged
// file, and for a file in another form (the dense "LZP1" included: ReadLzpImage reads both); *otherForm (when
// given) then tells a file that opened and is not a packed page from one that is damaged or missing. Every count,
// run and length is checked before it is used.
std::unique_ptr<PackedPage> ReadPackedPage(std::string_view path, bool* otherForm = nullptr);

// The same from the file's bytes.
std::unique_ptr<PackedPage> DecodePackedPage(const uint8_t* bytes, std::size_t size, bool* otherForm = nullptr);

}  // namespace ImageLib
