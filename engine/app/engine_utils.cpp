/*
 * Turns draws from a random source into a float or int within a range, with overloads that draw
 * from the process-wide source shared by all their callers. It also makes the executable's folder
 * the current directory, finds where two lines given by a point and an angle in degrees meet, and
 * writes a memory image's pixels to a PNG file.
 */
#include "engine/app/engine_utils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/app/engine_random.h"
#include "graphics/imagefiles/image_lib_image.h"
#include "graphics/imagefiles/image_readers.h"
#include "graphics/software/memory_image.h"
#include "platform/files/paths.h"

float RandomFloat(EngineRandomSource& source, float a, float b)
{
    // r is the draw as a fraction of kEngineRandomMax. With a = 2 and b = 4, a draw of half the
    // maximum gives 3.
    const float r = static_cast<float>(source.Next()) / static_cast<float>(kEngineRandomMax);
    // A reversed range works too: with a = 5, b = 1 and r = 0.25, the value is 4.
    const float value = a + (b - a) * r;
    // Rounding can carry a + (b - a) one step past b.
    return std::clamp(value, std::min(a, b), std::max(a, b));
}

int RandomInt(EngineRandomSource& source, int a, int b)
{
    // No draw for an empty range.
    return b <= a ? a : RandomIntOfDraw(source.Next(), a, b);
}

float RandomFloat(float a, float b)
{
    // Each call advances the shared source, so the draws of all callers interleave.
    return RandomFloat(ProcessRandomSource(), a, b);
}

int RandomInt(int a, int b)
{
    return RandomInt(ProcessRandomSource(), a, b);
}

void SetExeDirCurrent()
{
    const std::string folder = plat::executableDir();
    // An empty folder leaves the current directory as it was.
    if (!folder.empty())
        plat::setCurrentDir(folder);
}

bool IntersectLines(int x1, int y1, float angle1, int x2, int y2, float angle2, int point[2])
{
    constexpr float kPi = 3.1415927f;
    // The tangent gives the slope, with y flipped. Each line is y = -(c + slope * x), with c
    // chosen so that the line passes through its point.
    const float g = std::tan(angle1 * kPi / 180.0f);
    const float h = std::tan(angle2 * kPi / 180.0f);
    // Equal slopes, whether the lines are parallel or the same line, have no single meeting point.
    if (g == h)
        return false;
    const float c1 = -static_cast<float>(y1) - g * static_cast<float>(x1);
    const float c2 = -static_cast<float>(y2) - h * static_cast<float>(x2);
    // Worked example: 45° through (0,0) and 135° through (10,0) give g = 1, h = -1, c1 = 0 and c2
    // = 10, so x = 5 and y = -5. That point lies above both given points, since y runs down.
    const float x = (c2 - c1) / (g - h);
    const float y = -(c1 + g * x);
    // Nearly parallel lines meet far away; a float beyond int range has no int to truncate to.
    constexpr float kLimit = 2147483648.0f;
    const auto fits = [&](float v) { return v >= -kLimit && v < kLimit; };
    if (!fits(x) || !fits(y))
        return false;
    // The casts truncate towards zero: 5.7 becomes 5 and -5.7 becomes -5.
    point[0] = static_cast<int>(x);
    point[1] = static_cast<int>(y);
    return true;
}

bool SaveImageFile(Plix::MemoryImage& image, std::string_view path)
{
    const uint32_t* pixels = image.GetBits();
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    ImageLib::Image picture;
    // A missing pixel buffer or a failed allocation gives false, and no file is written.
    if (!pixels || !picture.Allocate(width, height))
        return false;
    // The size is multiplied in size_t, so 1024 × 768 pixels of 4 bytes each is copied as one
    // block of 3,145,728 bytes.
    std::memcpy(picture.GetBits(), pixels, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    return WritePngImage(path, picture);
}
