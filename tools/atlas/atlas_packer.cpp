/*
 * Reads an atlas's text description into a page size, a padding and a list of named pictures,
 * packs the matching decoded pictures onto pages, and writes the pack's XML. ParseAtlasText fills
 * the AtlasDescription that PackPictures reads, together with one decoded AtlasImage per image
 * line in the same order. PackPictures trims each picture with TrimRect and sorts them tallest
 * first. It then lays them left to right on shelves, opening a new transparent page when neither
 * the current shelf nor a new one fits, and copies pixels as it goes. FormatPackXml writes one
 * element per placement in description order, and PagePath names each page's file.
 */
#include "tools/atlas/atlas_packer.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <numeric>
#include <set>

namespace AtlasTool {

// The ranges written here repeat kMaxPageSide and kMaxPadding as literals, so the text and the
// constants have to change together.
const char* const kAtlasTextHelp =
    "Description format (one setting per line; blank lines and lines starting with # are ignored):\n"
    "  page W H                 the pages' size (default 1024 1024; 1..4096 each)\n"
    "  padding N                transparent pixels between pictures (default 1; 0..64)\n"
    "  image NAME [FILE]        a picture by its name in the pack, read from FILE (default NAME), relative\n"
    "                           to the description's folder, to the end of the line); PNG\n"
    "Names are what cutscenes refer to: lower-case letters, digits and _-./ (at most 255 bytes), each once.\n"
    "Pictures are trimmed of their transparent borders and packed tallest first; the pack is\n"
    "OUTPUT_atlaspack.xml with the pages OUTPUT_00.png, OUTPUT_01.png, ...\n";

namespace {

// A carriage return counts as blank, so lines ending in CRLF split the same way as lines ending in
// LF.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Returns the runs of non-blank characters as views into line itself; ParseAtlasText relies on
// that to find where a word starts inside the line.
std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i]))
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The whole word must be a number: "12px" fails because from_chars stops at 'p', and a leading '+'
// or blank fails too. On failure value is not assigned.
bool ParseInt(std::string_view word, int low, int high, int& value)
{
    int parsed = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), parsed);
    if (word.empty() || ec != std::errc() || end != word.data() + word.size() || parsed < low || parsed > high)
        return false;
    value = parsed;
    return true;
}

// Checks only the character set and the length; ParseAtlasText checks that each name is used once.
bool IsPictureName(std::string_view name)
{
    if (name.empty() || name.size() > 255)
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' || c == '/';
    });
}

// Fills *error only when the caller passed one, and always gives false so callers can write
// "return Fail(...)".
bool Fail(std::string* error, const std::string& message)
{
    if (error)
        *error = message;
    return false;
}

}  // namespace

// Builds into a local result and moves it into *description only at the end, so a text that fails
// leaves the caller's description as it was. A later page or padding line overrides an earlier
// one, while image lines are appended in file order.
bool ParseAtlasText(std::string_view text, AtlasDescription* description, std::string* error)
{
    AtlasDescription result;
    std::set<std::string, std::less<>> names;
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // A last line without '\n' empties text and ends the loop; a final '\n' also empties it,
        // so no extra empty line is counted.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        const std::vector<std::string_view> words = Words(line);
        // Words never yields an empty word, so front() always has a character. '#' counts only at
        // the start of the first word, so "page 8 8 # x" fails as a page line with four words.
        if (words.empty() || words[0].front() == '#')
            continue;
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        const std::string_view keyword = words[0];
        if (keyword == "page") {
            if (words.size() != 3 || !ParseInt(words[1], 1, kMaxPageSide, result.pageWidth) ||
                !ParseInt(words[2], 1, kMaxPageSide, result.pageHeight))
                return Fail(error, where + "page takes a width and a height of 1.." + std::to_string(kMaxPageSide));
        } else if (keyword == "padding") {
            if (words.size() != 2 || !ParseInt(words[1], 0, kMaxPadding, result.padding))
                return Fail(error, where + "padding takes one number of 0.." + std::to_string(kMaxPadding));
        } else if (keyword == "image") {
            if (words.size() < 2)
                return Fail(error, where + "image takes a name and an optional file");
            if (!IsPictureName(words[1]))
                return Fail(error, where + "'" + std::string(words[1]) +
                                       "' is not a picture name (lower case, digits, _-./)");
            // The set's transparent comparator allows lookups by view, but insert still takes its
            // own string copy; a name seen before makes insert's second false.
            if (!names.insert(std::string(words[1])).second)
                return Fail(error, where + "'" + std::string(words[1]) + "' is named twice");
            // The file runs to the end of the line: it may hold blanks.
            std::string_view file = words[1];
            if (words.size() > 2) {
                // The third word's offset inside line starts the file, and the rest of the line
                // follows it: "image a b c.png" gives the file "b c.png".
                file = line.substr(static_cast<std::size_t>(words[2].data() - line.data()));
                while (!file.empty() && IsBlank(file.back()))
                    file.remove_suffix(1);
            }
            // With only a name, file is still words[1], so the picture is read from a file of the
            // same name.
            result.pictures.push_back({std::string(words[1]), std::string(file)});
        } else {
            return Fail(error, where + "unknown keyword '" + std::string(keyword) + "'");
        }
    }
    *description = std::move(result);
    return true;
}

// Alpha is the top byte of each ARGB word. The bounds start inverted (left and top past the far
// edge, right and bottom at -1), so the first visible pixel sets all four. For example, a 4 x 3
// picture whose only visible pixel is (2, 1) gives x 2, y 1, width 1, height 1.
void TrimRect(const AtlasImage& image, int* x, int* y, int* width, int* height)
{
    int left = image.width;
    int top = image.height;
    int right = -1;
    int bottom = -1;
    for (int row = 0; row < image.height; ++row) {
        const std::uint32_t* line = image.pixels.data() + static_cast<std::size_t>(row) * image.width;
        for (int col = 0; col < image.width; ++col) {
            if ((line[col] >> 24) == 0)
                continue;
            left = std::min(left, col);
            right = std::max(right, col);
            top = std::min(top, row);
            bottom = std::max(bottom, row);
        }
    }
    // right stays -1 only when no pixel had a nonzero alpha.
    if (right < 0) {
        *x = *y = *width = *height = 0;
        return;
    }
    *x = left;
    *y = top;
    *width = right - left + 1;
    *height = bottom - top + 1;
}

// Failure leaves *pack untouched. Each placement keeps its description index, so pictures[i],
// trimX[i] and trimY[i] all belong to placements[i] through the sort.
bool PackPictures(const AtlasDescription& description, const std::vector<AtlasImage>& pictures, AtlasPack* pack,
                  std::string* error)
{
    AtlasPack result;
    const std::size_t count = description.pictures.size();
    if (pictures.size() != count)
        return Fail(error, "one picture is needed for every image line");
    result.placements.resize(count);
    std::vector<int> trimX(count), trimY(count);
    for (std::size_t i = 0; i < count; ++i) {
        AtlasPlacement& place = result.placements[i];
        place.name = description.pictures[i].name;
        place.origWidth = pictures[i].width;
        place.origHeight = pictures[i].height;
        TrimRect(pictures[i], &trimX[i], &trimY[i], &place.width, &place.height);
        place.offsetX = trimX[i];
        place.offsetY = trimY[i];
        const int pad = description.padding;
        // The padding is counted on both sides: with a 1024-wide page and padding 1, a trimmed
        // width of up to 1022 fits. A wholly transparent picture has width 0 and always passes.
        if (place.width + 2 * pad > description.pageWidth || place.height + 2 * pad > description.pageHeight)
            return Fail(error, place.name + ": its trimmed " + std::to_string(place.width) + " x " +
                                   std::to_string(place.height) + " does not fit on a page");
    }
    // Tallest first, then widest, then by name: the same description always packs the same way.
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Names are unique after ParseAtlasText, so the comparator gives a strict total order and the
    // order does not depend on std::sort's tie handling.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const AtlasPlacement& pa = result.placements[a];
        const AtlasPlacement& pb = result.placements[b];
        if (pa.height != pb.height)
            return pa.height > pb.height;
        if (pa.width != pb.width)
            return pa.width > pb.width;
        return pa.name < pb.name;
    });
    const int pad = description.padding;
    // page -1 means no page is open yet, so the first picture with pixels fails fitsShelf and
    // opens page 0.
    int page = -1;
    int shelfY = 0;
    int shelfHeight = 0;
    int cursorX = 0;
    for (std::size_t index : order) {
        AtlasPlacement& place = result.placements[index];
        if (place.width == 0 || place.height == 0)
            continue;  // nothing to draw: no room taken
        // The picture fits the open shelf when there is room to its right, including the trailing
        // pad, and its height plus pad fits below the shelf's top.
        const bool fitsShelf = page >= 0 && cursorX + place.width + pad <= description.pageWidth &&
                               shelfY + place.height + pad <= description.pageHeight;
        if (!fitsShelf) {
            // shelfHeight already holds the tallest height on the shelf plus the pad, so the next
            // shelf starts one pad below that picture.
            const int nextShelf = shelfY + shelfHeight;
            if (page >= 0 && nextShelf + place.height + pad <= description.pageHeight &&
                pad + place.width + pad <= description.pageWidth) {
                shelfY = nextShelf;
            } else {
                // The increment happens before the check, so the last page allowed has index
                // kMaxPages - 1.
                if (++page >= kMaxPages)
                    return Fail(error, "the pictures need more than " + std::to_string(kMaxPages) + " pages");
                shelfY = pad;
                AtlasImage blank;
                blank.width = description.pageWidth;
                blank.height = description.pageHeight;
                // All-zero pixels have alpha 0, so the padding and any unused area of the page
                // stay transparent.
                blank.pixels.assign(static_cast<std::size_t>(blank.width) * blank.height, 0u);
                result.pages.push_back(std::move(blank));
            }
            cursorX = pad;
            shelfHeight = 0;
        }
        place.page = page;
        place.atlasX = cursorX;
        place.atlasY = shelfY;
        cursorX += place.width + pad;
        // For example, with padding 1 on a 100-wide page, a 40 x 30 picture goes to (1, 1),
        // leaving cursorX 42 and shelfHeight 31. A 40 x 20 picture then fits at (42, 1), since 42
        // + 40 + 1 = 83. A 20 x 10 picture gives 83 + 20 + 1 = 104 > 100, so it starts a new shelf
        // at y 32, x 1.
        shelfHeight = std::max(shelfHeight, place.height + pad);
        AtlasImage& target = result.pages[static_cast<std::size_t>(page)];
        const AtlasImage& source = pictures[index];
        // Copies the trimmed rectangle row by row, from (trimX, trimY) in the source to (atlasX,
        // atlasY) on the page.
        for (int row = 0; row < place.height; ++row) {
            const std::uint32_t* from =
                source.pixels.data() + static_cast<std::size_t>(trimY[index] + row) * source.width + trimX[index];
            std::uint32_t* to =
                target.pixels.data() + static_cast<std::size_t>(place.atlasY + row) * target.width + place.atlasX;
            std::copy(from, from + place.width, to);
        }
    }
    *pack = std::move(result);
    return true;
}

// Writes an element for every placement, including fully trimmed ones, which keep page 0, position
// 0, 0 and size 0 x 0. Names are not escaped; names accepted by IsPictureName contain no character
// that XML needs escaped.
std::string FormatPackXml(const AtlasPack& pack)
{
    std::string xml = "<atlas_content atlas_count=\"" + std::to_string(pack.pages.size()) + "\">\n";
    // The fixed text, ten ints and a name of at most 255 bytes fit in 512 bytes; snprintf cuts off
    // anything longer.
    char line[512];
    for (const AtlasPlacement& p : pack.placements) {
        std::snprintf(line, sizeof line,
                      "  <image name=\"%s\" atlas=\"%d\" atlasX=\"%d\" atlasY=\"%d\" W=\"%d\" H=\"%d\" offsetX=\"%d\" "
                      "offsetY=\"%d\" origW=\"%d\" origH=\"%d\"/>\n",
                      p.name.c_str(), p.page, p.atlasX, p.atlasY, p.width, p.height, p.offsetX, p.offsetY,
                      p.origWidth, p.origHeight);
        xml += line;
    }
    xml += "</atlas_content>\n";
    return xml;
}

std::string PagePath(const std::string& pack, int page)
{
    char suffix[16];
    // For example, page 3 gives "pack_03.png"; pages below kMaxPages always have two digits.
    std::snprintf(suffix, sizeof suffix, "_%02d.png", page);
    return pack + suffix;
}

}  // namespace AtlasTool
