/*
 * Fills the first placeholder of a content-name pattern. FindPlaceholder scans for %d, %0Nd or %s;
 * each NameOf overload accepts only its own kind and splices the value in with Filled, and
 * PatternPrefix cuts the pattern where that placeholder starts.
 */
#include "engine/app/content_names.h"

#include <cstdio>

namespace {

// The first placeholder of a pattern: where it stands, how long it is, and for a number the width it is padded to
// with zeros.
struct Placeholder {
    // npos means no placeholder was found; substr(0, npos) then keeps the whole pattern, which
    // PatternPrefix relies on.
    std::size_t at = std::string_view::npos;
    std::size_t length = 0;
    bool number = false;
    int width = 0;
};

Placeholder FindPlaceholder(std::string_view pattern)
{
    for (std::size_t at = pattern.find('%'); at != std::string_view::npos; at = pattern.find('%', at + 1)) {
        std::size_t end = at + 1;
        int width = 0;
        if (end < pattern.size() && pattern[end] == '0') {
            // Digits are read only after a leading zero, and reading stops once width reaches 10.
            // "%02d" gives width 2, while "%0100d" leaves a digit before the d, so that % is
            // skipped and the search goes on at the next one; "%5d" is skipped the same way.
            while (++end < pattern.size() && pattern[end] >= '0' && pattern[end] <= '9' && width < 10)
                width = width * 10 + (pattern[end] - '0');
        }
        if (end < pattern.size() && (pattern[end] == 'd' || pattern[end] == 's'))
            return {at, end + 1 - at, pattern[end] == 'd', width};
    }
    return {};
}

std::string Filled(std::string_view pattern, const Placeholder& placeholder, std::string_view value)
{
    std::string name(pattern.substr(0, placeholder.at));
    name += value;
    name += pattern.substr(placeholder.at + placeholder.length);
    return name;
}

}  // namespace

std::string NameOf(std::string_view pattern, int number)
{
    const Placeholder placeholder = FindPlaceholder(pattern);
    if (placeholder.at == std::string_view::npos || !placeholder.number)
        return std::string(pattern);
    char digits[32];
    std::snprintf(digits, sizeof digits, "%0*d", placeholder.width, number);
    return Filled(pattern, placeholder, digits);
}

std::string_view PatternPrefix(std::string_view pattern)
{
    return pattern.substr(0, FindPlaceholder(pattern).at);
}

std::string NameOf(std::string_view pattern, std::string_view word)
{
    const Placeholder placeholder = FindPlaceholder(pattern);
    if (placeholder.at == std::string_view::npos || placeholder.number)
        return std::string(pattern);
    return Filled(pattern, placeholder, word);
}
