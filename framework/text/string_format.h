#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

namespace Plix {

// printf-style formatting into a string. Text longer than kMaxFormattedLength characters is cut there.
inline constexpr std::size_t kMaxFormattedLength = 1310720;

std::string VFormat(const char* format, va_list args);
std::string StrFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The wide twins: UTF-16 text with the conversions described in wide_format.h (%s wide, %S narrow).
std::u16string VFormatW(const char16_t* format, va_list args);
std::u16string StrFormatW(const char16_t* format, ...);

// Formats, converts to UTF-8 and sends the text to the developer output as it is (no newline added): standard
// error when QUILLORY_DEBUG asks for it, else nowhere.
void DebugPrint(const char16_t* format, ...);

// Decimal digits with a comma before every group of three: 1234567 gives "1,234,567". A negative value
// gives "" (its callers print sizes, which are never negative).
std::u16string FormatWithThousands(int value);

}  // namespace Plix
