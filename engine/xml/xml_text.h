#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// The text helpers behind the attribute readers.

// One row of a flag table: a name and the bit it stands for.
struct FlagName {
    std::string name;
    int value = 0;
};
struct FlagNameW {
    std::u16string name;
    int value = 0;
};

// Length of a terminated wide string (0 for null).
std::size_t WideStrLen(const char16_t* text);

// Compares while both strings have characters: -1 or 1 at the first difference, else 0. A string therefore
// equals every string it begins or that begins it, and the empty string equals everything.
int WideStrPrefixCompare(std::u16string_view a, std::u16string_view b);

// An optional leading "-", then decimal digits up to the first other character; no digits read 0. The value
// wraps at 32 bits (2^32 + 1 reads 1). *powerOfTen gets 10 raised to the number of digits read (1 for none),
// also wrapping.
int ParseDecimalInt(std::string_view text, int* powerOfTen = nullptr);

// [-]int[.fraction] with no exponent, blanks or locale: "1.05" 1.05, ".5" 0.5, "3." 3, "-0.25" -0.25, "1.5e3"
// 1.5, "abc" 0. The result is the float nearest to the decimal written, rounded once from all its digits
// ("1.000000059604644776" reads 1.00000012f, not 1). The integer part is read as written (not wrapped like
// ParseDecimalInt: "4294967297" reads 4294967296.0f); a minus after the point takes the fraction away from it
// ("1.-25" reads 0.75). Past the largest float the result is infinite, below the smallest 0; zero is always +0.
float ParseDecimalFloat(std::string_view text);

// Comma-separated names, each ORed into mask by the first table row it matches (case-insensitively); names not
// in the table are ignored and an empty item ends the list. False only for a null text; mask is not reset.
bool ParseFlagList(const char* text, std::span<const FlagName> table, int& mask);
// The same on wide text, where an item matches the first row it begins or that begins it (case-sensitive).
bool ParseFlagListW(const char16_t* text, std::span<const FlagNameW> table, int& mask);
