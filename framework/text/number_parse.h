#pragma once

#include <string>

namespace Plix {

// Decimal, or hexadecimal after an "x" in the second position ("0x1A", and also "-x1A"), with an optional
// leading minus. No plus sign, blanks or other characters; the value wraps at 32 bits. On failure `out` is 0
// and the result false. An empty digit string ("-", "0x") gives 0 and succeeds.
bool StringToInt(const std::string& text, int& out);
bool WStringToInt(const std::u16string& text, int& out);

// [-]digits[.digits] without exponent, plus sign or blanks; "." and "-" give 0. On failure `out` is 0.
bool WStringToDouble(const std::u16string& text, double& out);

}  // namespace Plix
