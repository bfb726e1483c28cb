#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Plix {

// The number of the next screenshot in the folder: one more than the highest "image<N>.png" there (1 in an
// empty or missing folder). Gaps are not filled.
int NextScreenshotNumber(const std::string& folder);

// A 64 x 64 thumbnail: each target pixel takes the source pixel nearest to its centre. Empty for an image
// without pixels.
std::vector<uint32_t> MakeThumbnail(const uint32_t* pixels, int width, int height);

// "hh:mm:ss" of a time in milliseconds; a time past the end (negative) shows as 00:00:00.
std::string FormatDemoTime(int64_t ms);

// Text for an HTML page: '&', '<' and '>' as entities.
std::string HtmlEscape(const std::string& text);

}  // namespace Plix
