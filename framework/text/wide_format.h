#pragma once

#include <cstdarg>
#include <cstddef>

namespace Plix {

// printf-style formatting into UTF-16 text, with the conventions the wide format strings of this code base
// were written for (not glibc's, whose wide printf reads "%s" as a narrow string and uses 32-bit wchar_t):
//   %s  a char16_t* string (%hs: a narrow UTF-8 char* string)
//   %S  a narrow UTF-8 char* string (%ls / %ws: a char16_t* string)
//   %c  a UTF-16 unit passed as int (%C / %hc: a narrow char; a byte above 127 becomes U+FFFD)
//   %d %i %u %x %X %o with the lengths hh h l ll j z t, I32, I64 and I (size_t)
//   %f %F %e %E %g %G %a %A (L: long double), always with "." as the decimal point
//   %p  the address as 2 × sizeof(void*) upper-case hex digits, without "0x"
//   %%
// Flags "-+ #0", width and precision (both may be "*"). A null string prints "(null)". A directive that is not
// understood (%n among them: nothing is ever written through an argument) is copied as it stands together
// with the rest of the format, and no further argument is read, so a bad format can garble the text but
// never read arguments that were not passed.
//
// At most `capacity` units are written to `out` (no terminator); the return value is the length of the whole
// text, so a result above `capacity` means the text was cut. `args` itself is left untouched (it is copied).
std::size_t FormatWideInto(char16_t* out, std::size_t capacity, const char16_t* format, va_list args);

}  // namespace Plix
