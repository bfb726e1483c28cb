#pragma once

#include <string>

namespace Plix {

// Narrow text is UTF-8, wide text is UTF-16. For ASCII (every id, key and file name the content uses) the
// conversion is the same as widening or narrowing byte by byte.

// UTF-16 to UTF-8. Text that cannot be converted (an unpaired surrogate) gives "".
std::string WStringToString(const std::u16string& text);
std::string ToString(const std::u16string& text);

// UTF-8 to UTF-16. Each malformed sequence becomes one U+FFFD.
std::u16string StringToWString(const std::string& text);
std::u16string ToWString(const std::string& text);

// a-z to A-Z; every other byte, including those above 127, is kept.
std::string StringToUpper(const std::string& text);

// Upper case for the letters of Basic Latin, Latin-1, Latin Extended-A, Greek and Cyrillic (one unit to one
// unit; letters without a single upper-case unit, such as ß, stay as they are).
std::u16string WStringToUpper(const std::u16string& text);

// Removes leading and trailing space, tab, LF, VT, FF and CR.
std::string Trim(const std::string& text);

}  // namespace Plix
