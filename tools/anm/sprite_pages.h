#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/anm/anm_file.h"
#include "tools/atlas/atlas_packer.h"

// The content build's sprite pages: the frames of drawn sheets cut to their alpha boxes, each distinct frame kept
// once, and packed onto pages that the animation records then name.
//
// Sheets that share a frame are packed together (the sitting family's legs are the same in most states, for
// example), so a page holds what is drawn together and nothing else: a guest's pages hold that guest's frames
// only. Such a group lands on one page where it fits one of kMaxPageSide, else on a few, each holding whole
// sheets. A page is named after the first (in name order) sheet it holds.
//
// A frame keeps its place on screen: its rectangle becomes its alpha box on the page and its offset grows by
// where that box lay in the frame. A frame with no visible pixel becomes 0 x 0 at 0, 0; a record whose frames
// are all such names no picture at all (nothing is loaded for it).
namespace AnmTool {

inline constexpr int kMaxPageSide = 2048;
inline constexpr int kPagePadding = 1;

struct SpritePage {
    std::string name;
    AtlasTool::AtlasImage image;
};

// Rewrites the records of every file to name pages instead of sheets (sheets: the drawn pictures by the names the
// records use). False (and *error) when a record names a sheet that is not given, a frame reaches outside its
// sheet, or one sheet's frame alone does not fit a page.
bool PackSpritePages(std::vector<AnmFile>& files, const std::map<std::string, AtlasTool::AtlasImage>& sheets,
                     std::vector<SpritePage>* pages, std::string* error = nullptr);

// What the content linter holds the packed animations to: every frame's rectangle lies on its record's picture and
// is its own alpha box (or 0 x 0), a record with a frame to show names a picture, and no two of the pictures hold
// the same pixels. files: by name; pictures: every picture a record names, by name. One line ("where: what") per
// problem.
std::vector<std::string> CheckSpritePages(const std::map<std::string, AnmFile>& files,
                                          const std::map<std::string, AtlasTool::AtlasImage>& pictures);

// The alpha box of a rectangle of the image: the smallest rectangle holding every pixel of it that is not wholly
// transparent, in image coordinates; 0 x 0 at the rectangle's corner when it has none. The rectangle must lie
// inside the image.
void AlphaBox(const AtlasTool::AtlasImage& image, int x, int y, int w, int h, int* bx, int* by, int* bw, int* bh);

}  // namespace AnmTool
