/*
 * Compares bytes after ASCII lower-casing, using std::search to find a pattern and
 * std::lexicographical_compare to order texts.
 */
#include "framework/text/string_search.h"

#include "platform/text/ascii.h"

#include <algorithm>

namespace Plix {
namespace {

// Bytes above 127 order after the ASCII ones.
unsigned char lower(char c) { return static_cast<unsigned char>(plat::asciiLower(c)); }

}  // namespace

int StrFindNoCase(std::string_view text, std::string_view pattern) {
    if (text.empty()) return -1;
    auto hit = std::search(text.begin(), text.end(), pattern.begin(), pattern.end(),
                           [](char a, char b) { return lower(a) == lower(b); });
    // std::search yields begin for an empty pattern, so end means a miss only for a non-empty
    // pattern. An empty text was already rejected, so it gives -1 even for an empty pattern.
    return hit == text.end() && !pattern.empty() ? -1 : static_cast<int>(hit - text.begin());
}

bool LessNoCase(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return lower(x) < lower(y); });
}

}  // namespace Plix
