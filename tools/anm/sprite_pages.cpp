/*
 * Prepares sprite pages from drawn sheets. Every visible frame is cut to its alpha box, and
 * identical cuts are kept as one piece, keyed by size plus pixel bytes. A union-find joins sheets
 * that share a piece, and each group is handed to the atlas packer; when a group's run of sheets
 * does not fit one page, the run is split in halves. Per-frame FrameSource entries and per-sheet
 * piece lists, both indexing the one pieces vector, are then used to rewrite every frame and
 * record to point at the pages. CheckSpritePages applies AlphaBox and CutPiece to verify the
 * result.
 */
#include "tools/anm/sprite_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numeric>
#include <set>
#include <string_view>
#include <unordered_map>

namespace AnmTool {

namespace {

bool Fail(std::string* error, const std::string& message)
{
    if (error)
        *error = message;
    return false;
}

// One distinct visible frame: its pixels (transparent ones all zero, so that only what shows is compared).
struct Piece {
    AtlasTool::AtlasImage image;
    // Two int32 (width, height) followed by the raw pixels, so a 2 x 4 and a 4 x 2 piece with the
    // same pixel bytes still differ.
    std::string key;  // size and pixels, as bytes
};

// Where a record's frame comes from: its piece (-1 for an empty frame) and its alpha box within the frame.
struct FrameSource {
    // boxX/boxY are the alpha box's offset from the frame's corner; they are later added to the
    // frame's dx/dy.
    int piece = -1;
    int boxX = 0;
    int boxY = 0;
};

struct SheetFrames {
    // Pieces in order of first use, which keeps packing order stable.
    std::vector<int> pieces;  // in order of first use
};

// Union-find over sheet indices. Find shortens paths by halving. Join makes the lower index the
// root, so a group's root is its first sheet in name order.
class Sets {
public:
    explicit Sets(std::size_t count) : mParent(count) { std::iota(mParent.begin(), mParent.end(), std::size_t{0}); }
    std::size_t Find(std::size_t i)
    {
        while (mParent[i] != i)
            i = mParent[i] = mParent[mParent[i]];
        return i;
    }
    void Join(std::size_t a, std::size_t b)
    {
        a = Find(a);
        b = Find(b);
        if (a != b)
            mParent[std::max(a, b)] = std::min(a, b);
    }

private:
    std::vector<std::size_t> mParent;
};

// Copies a rectangle that must lie inside the sheet. Every pixel whose alpha byte is zero is
// forced to 0, so pieces differing only in hidden colour get equal keys.
Piece CutPiece(const AtlasTool::AtlasImage& sheet, int x, int y, int w, int h)
{
    Piece piece;
    piece.image.width = w;
    piece.image.height = h;
    piece.image.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int row = 0; row < h; ++row) {
        const std::uint32_t* from = sheet.pixels.data() + static_cast<std::size_t>(y + row) * sheet.width + x;
        std::uint32_t* to = piece.image.pixels.data() + static_cast<std::size_t>(row) * w;
        for (int col = 0; col < w; ++col)
            to[col] = (from[col] >> 24) == 0 ? 0u : from[col];
    }
    const std::int32_t size[2] = {w, h};
    piece.key.assign(reinterpret_cast<const char*>(size), sizeof size);
    piece.key.append(reinterpret_cast<const char*>(piece.image.pixels.data()),
                     piece.image.pixels.size() * sizeof(std::uint32_t));
    return piece;
}

// Packs the pieces onto one page no wider or taller than kMaxPageSide, cropped to what they cover. False when they
// do not fit one.
bool PackOnePage(const std::vector<const Piece*>& pieces, SpritePage* page, std::vector<AtlasTool::AtlasPlacement>* places)
{
    AtlasTool::AtlasDescription description;
    description.padding = kPagePadding;
    std::uint64_t area = 0;
    int widest = 1;
    std::vector<AtlasTool::AtlasImage> images;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // Names only break ties in the packer's order: the pieces' own order.
        char name[24];
        // Zero-padded to eight digits so name order equals index order: "00000002" sorts before
        // "00000010".
        std::snprintf(name, sizeof name, "%08zu", i);
        description.pictures.push_back({name, name});
        images.push_back(pieces[i]->image);
        const int w = pieces[i]->image.width + kPagePadding;
        const int h = pieces[i]->image.height + kPagePadding;
        area += static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h);
        // The widest piece plus padding on both sides, so a 64-wide piece with padding 1 asks for
        // at least 66.
        widest = std::max(widest, w + kPagePadding);
    }
    // About square: shelves waste a little, so the side is a fifth over the root of the area.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(area)) * 1.2));
    description.pageWidth = std::clamp(std::max(side, widest), 1, kMaxPageSide);
    // The width is bounded but the height is the full maximum, so failing here means the pieces
    // need a second page.
    description.pageHeight = kMaxPageSide;
    AtlasTool::AtlasPack pack;
    if (!AtlasTool::PackPictures(description, images, &pack, nullptr) || pack.pages.size() > 1)
        return false;
    // Starting at 1 keeps a page from being 0 x 0; zero-width placements are skipped since they
    // cover nothing. The crop keeps one padding past the last piece.
    int right = 1;
    int bottom = 1;
    for (const AtlasTool::AtlasPlacement& place : pack.placements) {
        if (place.width == 0)
            continue;
        right = std::max(right, place.atlasX + place.width + kPagePadding);
        bottom = std::max(bottom, place.atlasY + place.height + kPagePadding);
    }
    page->image.width = right;
    page->image.height = bottom;
    page->image.pixels.assign(static_cast<std::size_t>(right) * static_cast<std::size_t>(bottom), 0u);
    if (!pack.pages.empty()) {
        const AtlasTool::AtlasImage& full = pack.pages.front();
        for (int row = 0; row < bottom; ++row) {
            const std::uint32_t* from = full.pixels.data() + static_cast<std::size_t>(row) * full.width;
            std::copy(from, from + right, page->image.pixels.data() + static_cast<std::size_t>(row) * right);
        }
    }
    *places = std::move(pack.placements);
    return true;
}

}  // namespace

// Scans every pixel of the rectangle for a nonzero alpha byte. For a 4-wide rectangle whose
// visible pixels lie in columns 1 and 2, the result is bx = x + 1 and bw = 2. A right edge still
// at -1 means nothing was visible.
void AlphaBox(const AtlasTool::AtlasImage& image, int x, int y, int w, int h, int* bx, int* by, int* bw, int* bh)
{
    int left = w, top = h, right = -1, bottom = -1;
    for (int row = 0; row < h; ++row) {
        const std::uint32_t* line = image.pixels.data() + static_cast<std::size_t>(y + row) * image.width + x;
        for (int col = 0; col < w; ++col) {
            if ((line[col] >> 24) == 0)
                continue;
            left = std::min(left, col);
            right = std::max(right, col);
            top = std::min(top, row);
            bottom = std::max(bottom, row);
        }
    }
    if (right < 0) {
        *bx = x;
        *by = y;
        *bw = *bh = 0;
        return;
    }
    *bx = x + left;
    *by = y + top;
    *bw = right - left + 1;
    *bh = bottom - top + 1;
}

std::vector<std::string> CheckSpritePages(const std::map<std::string, AnmFile>& files,
                                          const std::map<std::string, AtlasTool::AtlasImage>& pictures)
{
    std::vector<std::string> problems;
    for (const auto& [fileName, file] : files) {
        for (const AnmRecord& record : file.records) {
            const std::string where = fileName + ": record " + record.name;
            // Records with an out-of-range info are skipped here rather than reported.
            if (record.info < 0 || static_cast<std::size_t>(record.info) >= file.infos.size())
                continue;
            const auto found = pictures.find(record.image);
            for (const AnmFrame& frame : file.infos[static_cast<std::size_t>(record.info)].frames) {
                // An all-zero frame is the accepted form of an empty frame.
                if (frame.w == 0 && frame.h == 0 && frame.x == 0 && frame.y == 0)
                    continue;
                char box[96];
                std::snprintf(box, sizeof box, "frame %d %d %d %d", frame.x, frame.y, frame.w, frame.h);
                if (record.image.empty()) {
                    problems.push_back(where + ": " + box + " on no picture");
                    // Stops after the first such frame, so a record gets one problem line for
                    // this.
                    break;
                }
                if (found == pictures.end()) {
                    problems.push_back(where + ": its picture " + record.image + " does not load");
                    break;
                }
                const AtlasTool::AtlasImage& image = found->second;
                // Written as w > width - x rather than x + w > width, so large values cannot
                // overflow.
                if (frame.x < 0 || frame.y < 0 || frame.w > image.width - frame.x || frame.h > image.height - frame.y) {
                    problems.push_back(where + ": " + box + " reaches outside " + record.image);
                    continue;
                }
                int bx, by, bw, bh;
                AlphaBox(image, frame.x, frame.y, frame.w, frame.h, &bx, &by, &bw, &bh);
                if (bx != frame.x || by != frame.y || bw != frame.w || bh != frame.h) {
                    char trimmed[96];
                    std::snprintf(trimmed, sizeof trimmed, "%d %d %d %d", bx, by, bw, bh);
                    problems.push_back(where + ": " + box + " is not its alpha box (" + trimmed + ")");
                }
            }
        }
    }
    // The whole picture's key, size included; pictures iterate in name order, so the name reported
    // first is the lower one.
    std::map<std::string, std::string> seen;  // pixels -> the first picture holding them
    for (const auto& [name, image] : pictures) {
        Piece piece = CutPiece(image, 0, 0, image.width, image.height);
        const auto [first, added] = seen.emplace(std::move(piece.key), name);
        if (!added)
            problems.push_back(name + ": the same picture as " + first->second + " (store it once)");
    }
    return problems;
}

bool PackSpritePages(std::vector<AnmFile>& files, const std::map<std::string, AtlasTool::AtlasImage>& sheets,
                     std::vector<SpritePage>* pages, std::string* error)
{
    // The sheets the records name, in name order, and every frame cut and trimmed.
    std::map<std::string, std::size_t> sheetIndex;
    // The std::map sorts the names, so each sheet's index below is its rank in name order.
    for (const AnmFile& file : files)
        for (const AnmRecord& record : file.records)
            if (!record.image.empty())
                sheetIndex.emplace(record.image, 0);
    std::vector<std::string> sheetNames;
    for (auto& [name, index] : sheetIndex) {
        if (!sheets.count(name))
            return Fail(error, "a record names the picture " + name + ", which is not drawn");
        index = sheetNames.size();
        sheetNames.push_back(name);
    }

    std::vector<Piece> pieces;
    std::unordered_map<std::string, int> pieceOf;
    std::vector<int> pieceSheet;  // the first sheet each piece was cut from
    std::vector<SheetFrames> sheetFrames(sheetNames.size());
    // Sheets end up in one group when any piece is shared between them.
    Sets groups(sheetNames.size());
    // sources[file][info][frame]
    std::vector<std::vector<std::vector<FrameSource>>> sources(files.size());
    for (std::size_t f = 0; f < files.size(); ++f) {
        AnmFile& file = files[f];
        sources[f].resize(file.infos.size());
        // Per info: -1 while unvisited, -2 when its first record names no picture, else the sheet.
        // Each info is cut once, from the first record using it.
        std::vector<int> infoSheet(file.infos.size(), -1);
        for (const AnmRecord& record : file.records) {
            if (record.info < 0 || static_cast<std::size_t>(record.info) >= file.infos.size())
                return Fail(error, "record " + record.name + " has no frame list");
            const int sheet = record.image.empty() ? -2 : static_cast<int>(sheetIndex.at(record.image));
            int& seen = infoSheet[static_cast<std::size_t>(record.info)];
            if (seen != -1 && seen != sheet)
                return Fail(error, "record " + record.name + " shares its frames with a record of another picture");
            if (seen != -1)
                continue;
            seen = sheet;
            std::vector<FrameSource>& out = sources[f][static_cast<std::size_t>(record.info)];
            for (const AnmFrame& frame : file.infos[static_cast<std::size_t>(record.info)].frames) {
                // One FrameSource per frame, empty ones included, so sources[f][i][k] matches
                // frames[k].
                out.emplace_back();
                // Zero-size frames need no picture and get no bounds check.
                if (frame.w == 0 || frame.h == 0)
                    continue;
                if (sheet < 0)
                    return Fail(error, "record " + record.name + " has frames but no picture");
                const AtlasTool::AtlasImage& image = sheets.at(record.image);
                if (frame.x < 0 || frame.y < 0 || frame.w > image.width - frame.x || frame.h > image.height - frame.y)
                    return Fail(error, "a frame of record " + record.name + " reaches outside " + record.image);
                int bx, by, bw, bh;
                AlphaBox(image, frame.x, frame.y, frame.w, frame.h, &bx, &by, &bw, &bh);
                // A rectangle with no visible pixel stays an empty source.
                if (bw == 0)
                    continue;
                Piece piece = CutPiece(image, bx, by, bw, bh);
                // A repeated key joins the sheet the piece was first cut from with this one.
                const auto [found, added] = pieceOf.emplace(piece.key, static_cast<int>(pieces.size()));
                if (added) {
                    pieces.push_back(std::move(piece));
                    pieceSheet.push_back(sheet);
                } else {
                    groups.Join(static_cast<std::size_t>(pieceSheet[static_cast<std::size_t>(found->second)]),
                                static_cast<std::size_t>(sheet));
                }
                // For a frame at 10,20 whose alpha box starts at 14,22, the offset is 4,2.
                out.back() = {found->second, bx - frame.x, by - frame.y};
                std::vector<int>& used = sheetFrames[static_cast<std::size_t>(sheet)].pieces;
                if (std::find(used.begin(), used.end(), found->second) == used.end())
                    used.push_back(found->second);
            }
        }
    }

    // Each group of sheets onto as few pages as hold it, each page holding whole sheets (so that every record's
    // frames share one page); a piece used by sheets on two pages lies on both.
    std::map<std::size_t, std::vector<std::size_t>> members;
    // Sheets with no visible piece join no run, so their sheetPage stays -1.
    for (std::size_t s = 0; s < sheetNames.size(); ++s)
        if (!sheetFrames[s].pieces.empty())
            members[groups.Find(s)].push_back(s);
    std::vector<int> sheetPage(sheetNames.size(), -1);
    std::vector<std::map<int, AtlasTool::AtlasPlacement>> placeOnPage;  // per page: piece -> placement
    std::vector<SpritePage> result;
    // Splits a run of sheets in halves until each half fits one page.
    std::vector<std::vector<std::size_t>> todo;
    for (auto& [root, list] : members)
        todo.push_back(list);
    // Reversed because runs are popped from the back, so the group with the lowest first sheet is
    // packed first.
    std::reverse(todo.begin(), todo.end());
    while (!todo.empty()) {
        std::vector<std::size_t> run = std::move(todo.back());
        todo.pop_back();
        std::vector<int> used;
        for (std::size_t s : run)
            for (int piece : sheetFrames[s].pieces)
                if (std::find(used.begin(), used.end(), piece) == used.end())
                    used.push_back(piece);
        std::vector<const Piece*> list;
        for (int piece : used)
            list.push_back(&pieces[static_cast<std::size_t>(piece)]);
        SpritePage page;
        std::vector<AtlasTool::AtlasPlacement> places;
        if (!PackOnePage(list, &page, &places)) {
            // A single sheet cannot be split further, so it is an error.
            if (run.size() == 1)
                return Fail(error, "the frames of " + sheetNames[run.front()] + " do not fit a page of " +
                                       std::to_string(kMaxPageSide) + " x " + std::to_string(kMaxPageSide));
            // The second half is pushed first so the first half is popped next; five sheets split
            // into [0,1] then [2,3,4].
            const auto middle = run.begin() + static_cast<std::ptrdiff_t>(run.size() / 2);
            todo.emplace_back(middle, run.end());
            todo.emplace_back(run.begin(), middle);
            continue;
        }
        // Runs keep name order, so the page takes its lowest sheet name.
        page.name = sheetNames[run.front()];
        std::map<int, AtlasTool::AtlasPlacement> placed;
        // places[i] belongs to used[i], the order the pieces were given to PackOnePage.
        for (std::size_t i = 0; i < used.size(); ++i)
            placed[used[i]] = places[i];
        for (std::size_t s : run)
            sheetPage[s] = static_cast<int>(result.size());
        placeOnPage.push_back(std::move(placed));
        result.push_back(std::move(page));
    }

    // The records name their pages and their frames' boxes on them.
    for (std::size_t f = 0; f < files.size(); ++f) {
        AnmFile& file = files[f];
        for (std::size_t i = 0; i < file.infos.size(); ++i) {
            std::vector<AnmFrame>& frames = file.infos[i].frames;
            // Infos no record uses have empty sources and are left untouched.
            for (std::size_t k = 0; k < frames.size() && k < sources[f][i].size(); ++k) {
                AnmFrame& frame = frames[k];
                const FrameSource& source = sources[f][i][k];
                if (source.piece < 0) {
                    frame.x = frame.y = frame.w = frame.h = 0;
                    frame.mirrored = false;
                    continue;
                }
                // Shifting the offset by the box's position keeps the visible pixels at the same
                // place on screen. This runs once per info, not once per record.
                frame.dx += source.boxX;
                frame.dy += source.boxY;
            }
        }
        for (AnmRecord& record : file.records) {
            if (record.image.empty())
                continue;
            const std::size_t sheet = sheetIndex.at(record.image);
            const int page = sheetPage[sheet];
            std::vector<AnmFrame>& frames = file.infos[static_cast<std::size_t>(record.info)].frames;
            const std::vector<FrameSource>& from = sources[f][static_cast<std::size_t>(record.info)];
            const bool shows = std::any_of(from.begin(), from.end(), [](const FrameSource& s) { return s.piece >= 0; });
            // A sheet with no page or a record with nothing visible ends up naming no picture.
            if (page < 0 || !shows) {
                record.image.clear();
                continue;
            }
            record.image = result[static_cast<std::size_t>(page)].name;
            // Records sharing an info write the same placement into it, so repeating this is
            // harmless.
            for (std::size_t k = 0; k < frames.size(); ++k) {
                if (from[k].piece < 0)
                    continue;
                const AtlasTool::AtlasPlacement& place = placeOnPage[static_cast<std::size_t>(page)].at(from[k].piece);
                frames[k].x = place.atlasX;
                frames[k].y = place.atlasY;
                frames[k].w = place.width;
                frames[k].h = place.height;
            }
        }
    }
    *pages = std::move(result);
    return true;
}

}  // namespace AnmTool
