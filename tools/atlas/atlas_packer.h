#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The atlas tool's packer: pictures trimmed of their transparent borders and packed on pages, and the pack's
// description that the game's cutscenes read ("<pack>_atlaspack.xml" beside the pages "<pack>_NN.png").
//
// The text description, one setting per line:
//
//   page 1024 1024           the pages' width and height (default 1024 x 1024; 1..4096 each)
//   padding 1                transparent pixels kept between pictures (default 1; 0..64)
//   image comix/a/bg.png     a picture by its name in the pack, read from that file beside the description
//   image comix/a/bg.png art/bg_final.png
//                            ... or from another file (relative to the description's folder; it runs to the
//                            end of the line)
//
// Blank lines and lines starting with '#' are ignored. Names are what the cutscenes refer to: lower-case
// letters, digits and "_-./", at most 255 bytes, each once.
namespace AtlasTool {

extern const char* const kAtlasTextHelp;

inline constexpr int kMaxPageSide = 4096;
inline constexpr int kMaxPadding = 64;
inline constexpr int kMaxPages = 64;

struct AtlasPicture {
    std::string name;
    std::string file;
};

struct AtlasDescription {
    int pageWidth = 1024;
    int pageHeight = 1024;
    int padding = 1;
    std::vector<AtlasPicture> pictures;
};

// One picture as the pack holds it: its trimmed rectangle on its page and where that lay in the picture.
struct AtlasPlacement {
    std::string name;
    int page = 0;
    int atlasX = 0;
    int atlasY = 0;
    int width = 0;
    int height = 0;
    int offsetX = 0;
    int offsetY = 0;
    int origWidth = 0;
    int origHeight = 0;
};

// A decoded picture: width x height ARGB words, row by row from the top.
struct AtlasImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

struct AtlasPack {
    std::vector<AtlasImage> pages;
    std::vector<AtlasPlacement> placements;  // in description order
};

// False (and *error naming the line) on an unknown keyword, a malformed or out-of-range number, a bad or
// repeated name, or a line with too many words.
bool ParseAtlasText(std::string_view text, AtlasDescription* description, std::string* error = nullptr);

// The smallest rectangle holding every pixel that is not wholly transparent; empty (0 x 0 at 0, 0) for a
// picture with none.
void TrimRect(const AtlasImage& image, int* x, int* y, int* width, int* height);

// Packs the pictures (pictures[i] belongs to description.pictures[i]): trimmed, tallest first on shelves, a
// new page when a page is full. False (and *error) when a picture does not fit on a page or more than
// kMaxPages pages would be needed.
bool PackPictures(const AtlasDescription& description, const std::vector<AtlasImage>& pictures, AtlasPack* pack,
                  std::string* error = nullptr);

// The pack's description file.
std::string FormatPackXml(const AtlasPack& pack);

// The page file of a pack: "<pack>_NN.png".
std::string PagePath(const std::string& pack, int page);

}  // namespace AtlasTool
