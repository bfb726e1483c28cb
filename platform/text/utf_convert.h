#pragma once

#include <string>
#include <string_view>

namespace plat {

// UTF-16 to UTF-8 and back. An unpaired surrogate, and each ill-formed UTF-8 sequence (the bytes up to the one
// that breaks it), become U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);
std::u16string utf8ToUtf16(std::string_view text);
// Whether bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool isValidUtf8(std::string_view bytes);

}  // namespace plat
