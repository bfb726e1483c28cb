#include "tools/anm/sprite_pages.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using AtlasTool::AtlasImage;

// A sheet of cells: cell c of w x h at (c * w, 0), filled with `fill[c]` over the rectangle `boxes[c]` (in the
// cell), transparent elsewhere.
struct Box {
    int x, y, w, h;
    std::uint32_t color;
};
AtlasImage Sheet(int w, int h, const std::vector<std::vector<Box>>& cells)
{
    AtlasImage image;
    image.width = w * static_cast<int>(cells.size());
    image.height = h;
    image.pixels.assign(static_cast<std::size_t>(image.width * h), 0u);
    for (std::size_t c = 0; c < cells.size(); ++c)
        for (const Box& box : cells[c])
            for (int y = box.y; y < box.y + box.h; ++y)
                for (int x = box.x; x < box.x + box.w; ++x)
                    image.pixels[static_cast<std::size_t>(y * image.width + static_cast<int>(c) * w + x)] = box.color;
    return image;
}

AnmRecord Record(const std::string& name, const std::string& image, int info)
{
    AnmRecord record;
    record.name = name;
    record.image = image;
    record.info = info;
    record.mirrorWidth = 40;
    return record;
}

// What a frame puts on the screen, drawn at the origin as the board draws it (by a part plain or mirrored, the
// frame's own mirroring undone by the part's, within the record's mirror width): screen point -> colour,
// transparent pixels left out.
std::map<std::pair<int, int>, std::uint32_t> Drawn(const AtlasImage& image, const AnmFrame& frame, int mirrorWidth,
                                                   bool partMirrored)
{
    const bool mirrored = partMirrored != frame.mirrored;
    std::map<std::pair<int, int>, std::uint32_t> out;
    const int left = mirrored ? mirrorWidth - frame.w - frame.dx : frame.dx;
    for (int y = 0; y < frame.h; ++y)
        for (int x = 0; x < frame.w; ++x) {
            const std::uint32_t pixel = image.pixels[static_cast<std::size_t>((frame.y + y) * image.width + frame.x + x)];
            if (pixel >> 24)
                out[{mirrored ? left + frame.w - 1 - x : left + x, frame.dy + y}] = pixel;
        }
    return out;
}

TEST(SpritePages, FramesAreCutToTheirAlphaBoxesAndEachDistinctOneStoredOnceWhereItShows)
{
    constexpr std::uint32_t kRed = 0xFFFF0000, kGlass = 0x40102030, kBlue = 0xFF0000FF;
    // Two states of one guest share the legs (cell 0); a third sheet of another guest shares nothing.
    std::map<std::string, AtlasImage> sheets;
    sheets["tex/guest_a_idle.png"] = Sheet(16, 20, {{{3, 5, 4, 9, kRed}, {7, 12, 2, 2, kGlass}}, {{0, 0, 16, 1, kBlue}}, {}});
    sheets["tex/guest_a_walk.png"] = Sheet(16, 20, {{{3, 5, 4, 9, kRed}, {7, 12, 2, 2, kGlass}}, {{15, 19, 1, 1, kRed}}});
    sheets["tex/guest_b_idle.png"] = Sheet(16, 20, {{{1, 1, 3, 3, kBlue}}});
    std::vector<AnmFile> files(1);
    AnmFile& file = files[0];
    file.infos.resize(5);
    file.infos[0].frames = {{0, 0, 16, 20, -8, -18}, {16, 0, 16, 20, -8, -18}, {32, 0, 16, 20, -8, -18}};
    file.infos[1].frames = {{0, 0, 16, 20, -8, -18}, {16, 0, 16, 20, -8, -18}};
    file.infos[2].frames = {{0, 0, 16, 20, -2, -3}};
    file.infos[3].frames = {{32, 0, 16, 20, 0, 0}};
    // The walk the other way: the same cells mirrored, and an empty one.
    file.infos[4].frames = {{0, 0, 16, 20, -8, -18, true}, {16, 0, 16, 20, -8, -18, true}, {0, 0, 0, 0, 1, 2, true}};
    file.records.push_back(Record("guestaidle", "tex/guest_a_idle.png", 0));
    file.records.push_back(Record("guestawalk", "tex/guest_a_walk.png", 1));
    file.records.push_back(Record("guestbidle", "tex/guest_b_idle.png", 2));
    file.records.push_back(Record("guestaempty", "tex/guest_a_idle.png", 3));
    file.records.push_back(Record("guestawalkleft", "tex/guest_a_walk.png", 4));
    const std::vector<AnmFile> before = [&] {
        std::vector<AnmFile> copy(1);
        copy[0].infos = files[0].infos;
        for (const AnmRecord& r : files[0].records)
            copy[0].records.push_back(Record(r.name, r.image, r.info));
        return copy;
    }();

    std::vector<AnmTool::SpritePage> pages;
    std::string error;
    ASSERT_TRUE(AnmTool::PackSpritePages(files, sheets, &pages, &error)) << error;

    // The guests that share a frame share a page, named after the first of their sheets; the other has its own.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].name, "tex/guest_a_idle.png");
    EXPECT_EQ(pages[1].name, "tex/guest_b_idle.png");
    EXPECT_EQ(file.records[0].image, "tex/guest_a_idle.png");
    EXPECT_EQ(file.records[1].image, "tex/guest_a_idle.png");
    EXPECT_EQ(file.records[2].image, "tex/guest_b_idle.png");
    // The shared legs are stored once: both records point at one box.
    EXPECT_EQ(file.infos[0].frames[0], file.infos[1].frames[0]);
    EXPECT_EQ(file.infos[0].frames[0].w, 6);
    EXPECT_EQ(file.infos[0].frames[0].h, 9);
    // The page holds three boxes (legs 6 x 9, the line 16 x 1, the dot 1 x 1) with room between them, no more.
    EXPECT_LE(pages[0].image.width * pages[0].image.height, 3 * 17 * 11);
    // An empty cell becomes an empty frame, and a record with nothing to show names no picture.
    EXPECT_EQ(file.infos[0].frames[2], (AnmFrame{0, 0, 0, 0, -8, -18}));
    EXPECT_EQ(file.records[3].image, "");
    // The mirrored walk shows the plain walk's boxes, still mirrored; its empty frame is plain.
    EXPECT_EQ(file.records[4].image, file.records[1].image);
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_TRUE(file.infos[4].frames[k].mirrored);
        AnmFrame unmirrored = file.infos[4].frames[k];
        unmirrored.mirrored = false;
        EXPECT_EQ(unmirrored, file.infos[1].frames[k]);
    }
    EXPECT_EQ(file.infos[4].frames[2], (AnmFrame{0, 0, 0, 0, 1, 2}));

    std::map<std::string, AtlasImage> byName;
    for (const AnmTool::SpritePage& page : pages)
        byName[page.name] = page.image;
    // Every frame shows the same pixels at the same places as before, plain and mirrored.
    for (std::size_t r = 0; r < file.records.size(); ++r) {
        const AnmRecord& record = file.records[r];
        const AnmFrameInfo& now = file.infos[static_cast<std::size_t>(record.info)];
        const AnmFrameInfo& then = before[0].infos[static_cast<std::size_t>(record.info)];
        for (std::size_t k = 0; k < now.frames.size(); ++k)
            for (bool mirrored : {false, true}) {
                SCOPED_TRACE(record.name + " frame " + std::to_string(k) + (mirrored ? " mirrored" : ""));
                const auto expected = Drawn(sheets.at(before[0].records[r].image), then.frames[k], 40, mirrored);
                const auto drawn = record.image.empty() ? decltype(expected){}
                                                        : Drawn(byName.at(record.image), now.frames[k], 40, mirrored);
                EXPECT_EQ(drawn, expected);
            }
    }

    // What the linter holds the pack to.
    std::map<std::string, AnmFile> named;
    named["anm/guest.anm"] = std::move(files[0]);
    EXPECT_EQ(AnmTool::CheckSpritePages(named, byName), std::vector<std::string>{});
}

TEST(SpritePages, TheLinterNamesFramesThatAreNotTheirAlphaBoxesAndPicturesStoredTwice)
{
    std::map<std::string, AtlasImage> pictures;
    pictures["tex/a.png"] = Sheet(8, 8, {{{2, 2, 3, 3, 0xFF00FF00}}});
    pictures["tex/b.png"] = pictures["tex/a.png"];
    std::map<std::string, AnmFile> files;
    AnmFile& file = files["anm/a.anm"];
    file.infos.resize(3);
    file.infos[0].frames = {{0, 0, 8, 8, 0, 0}, {2, 2, 3, 3, 0, 0}, {6, 6, 4, 4, 0, 0}};
    file.infos[1].frames = {{2, 2, 3, 3, 0, 0}};
    file.infos[2].frames = {{1, 1, 1, 1, 0, 0}};
    file.records.push_back(Record("aidle", "tex/a.png", 0));
    file.records.push_back(Record("bidle", "tex/b.png", 1));
    file.records.push_back(Record("none", "", 2));
    EXPECT_EQ(AnmTool::CheckSpritePages(files, pictures),
              (std::vector<std::string>{
                  "anm/a.anm: record aidle: frame 0 0 8 8 is not its alpha box (2 2 3 3)",
                  "anm/a.anm: record aidle: frame 6 6 4 4 reaches outside tex/a.png",
                  "anm/a.anm: record none: frame 1 1 1 1 on no picture",
                  "tex/b.png: the same picture as tex/a.png (store it once)",
              }));
}

TEST(SpritePages, ABadDescriptionIsRefused)
{
    std::map<std::string, AtlasImage> sheets;
    sheets["tex/a.png"] = Sheet(8, 8, {{{0, 0, 8, 8, 0xFF000000}}});
    sheets["tex/huge.png"] = Sheet(4100, 1, {{{0, 0, 4100, 1, 0xFF000000}}});
    struct Case {
        const char* image;
        AnmFrame frame;
        const char* error;
    };
    for (const Case& c : {Case{"tex/gone.png", {0, 0, 8, 8, 0, 0}, "names the picture tex/gone.png, which is not drawn"},
                          Case{"tex/a.png", {4, 0, 8, 8, 0, 0}, "a frame of record r reaches outside tex/a.png"},
                          Case{"tex/huge.png", {0, 0, 4100, 1, 0, 0}, "do not fit a page of 2048 x 2048"}}) {
        std::vector<AnmFile> files(1);
        files[0].infos.resize(1);
        files[0].infos[0].frames = {c.frame};
        files[0].records.push_back(Record("r", c.image, 0));
        std::vector<AnmTool::SpritePage> pages;
        std::string error;
        EXPECT_FALSE(AnmTool::PackSpritePages(files, sheets, &pages, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

}  // namespace
