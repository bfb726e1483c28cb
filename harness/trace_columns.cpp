#include "harness/trace_columns.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Writes the text right-aligned in at least width places at out; the end of what was written.
char* PadLeft(char* out, const char* text, std::size_t length, std::size_t width)
{
    for (std::size_t i = length; i < width; ++i)
        *out++ = ' ';
    std::memcpy(out, text, length);
    return out + length;
}

}  // namespace

std::string_view TraceColumns::Format(int step, double time)
{
    // to_chars writes the fixed notation as printf does; a time that is not finite, or too long for the room
    // here, goes through printf itself.
    char stepText[16];
    char timeText[48];
    const std::to_chars_result stepDone = std::to_chars(stepText, stepText + sizeof stepText, step);
    std::to_chars_result timeDone{timeText, std::errc::value_too_large};
    if (std::isfinite(time))
        timeDone = std::to_chars(timeText, timeText + sizeof timeText, time, std::chars_format::fixed, 2);
    if (stepDone.ec != std::errc() || timeDone.ec != std::errc()) {
        const int length = std::snprintf(mBuffer, sizeof mBuffer, "%6d %8.2f ", step, time);
        return {mBuffer, std::min(static_cast<std::size_t>(std::max(length, 0)), sizeof mBuffer - 1)};
    }
    char line[sizeof stepText + sizeof timeText + 16];
    char* out = PadLeft(line, stepText, static_cast<std::size_t>(stepDone.ptr - stepText), 6);
    *out++ = ' ';
    out = PadLeft(out, timeText, static_cast<std::size_t>(timeDone.ptr - timeText), 8);
    *out++ = ' ';
    const std::size_t length = std::min(static_cast<std::size_t>(out - line), sizeof mBuffer - 1);
    std::memcpy(mBuffer, line, length);
    return {mBuffer, length};
}
