#pragma once

#include <string_view>

namespace Plix {

// Case-insensitive over ASCII letters; other bytes compare as they are.

// Index of the first occurrence of pattern in text, or -1. An empty pattern is found at 0 in a non-empty
// text and not at all in an empty one.
int StrFindNoCase(std::string_view text, std::string_view pattern);

// Orders as a comparison of the lower-cased texts (so "_" sorts before letters of either case).
bool LessNoCase(std::string_view a, std::string_view b);

// LessNoCase as the ordering of a case-insensitive std::map or std::set.
struct LessNoCaseOrder {
    bool operator()(std::string_view a, std::string_view b) const { return LessNoCase(a, b); }
};

}  // namespace Plix
