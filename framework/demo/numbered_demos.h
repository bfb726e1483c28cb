#pragma once

#include <string>

namespace Plix {

// The rolling set of numbered recordings prefix<N>.dmo in the folder (empty: the current folder). Returns
// the highest N, 0 when there is none. When the set holds at least keep numbers and allowDelete is set, the
// file with the lowest number is deleted (one per call; it still counts in the result).
int FindNumberedDemos(const std::string& folder, const std::string& prefix, int keep, bool allowDelete);

// The update a jump-to-time text leads to: "m:s" or "s" (any number of ':'-separated parts, each folded in
// as seconds x 60 + part) counts back from the end, plus one second. Huge texts saturate instead of
// overflowing.
int DemoJumpTargetForText(const std::u16string& text, int demoLength, int frameTime);

// Whether a path names its folder itself: a drive-letter path, one whose third character is a backslash,
// or one starting with "/". Any other path is taken relative to the application's data folder.
bool IsDemoPathAbsolute(const std::string& path);

}  // namespace Plix
