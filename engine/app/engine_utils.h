#pragma once

#include <string_view>

namespace Plix {
class MemoryImage;
}

class EngineRandomSource;

// The engine's small free functions. Random numbers come from the engine's 15-bit generator (EngineRandom).

// a + (b - a) * r with r in [0, 1]; both ends occur, and the result never leaves the range between a and b.
float RandomFloat(EngineRandomSource& source, float a, float b);
// b - a == 1: a or b with equal chance. Otherwise a + r mod (b - a), so b itself never occurs; a when b <= a.
int RandomInt(EngineRandomSource& source, int a, int b);
// The same drawn from the process-wide source.
float RandomFloat(float a, float b);
int RandomInt(int a, int b);

// Makes the running program's folder the current directory.
void SetExeDirCurrent();

// Where the lines through (x1, y1) at angle1 and (x2, y2) at angle2 meet (degrees, counter-clockwise, y down),
// truncated towards zero. False, point untouched, for parallel lines or a meeting point outside int range.
bool IntersectLines(int x1, int y1, float angle1, int x2, int y2, float angle2, int point[2]);

// Writes the image's pixels as a PNG file; false when it cannot be written.
bool SaveImageFile(Plix::MemoryImage& image, std::string_view path);
