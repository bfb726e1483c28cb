#include "engine/xml/xml_text.h"

#include <cstdint>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

// Digits beyond this many cannot change a float, and 10^18 is still exact in a double.
constexpr int kMaxFractionDigits = 18;

// An optional leading "-", then decimal digits up to the first other character, accumulated in T; power gets
// 10 to the number of digits read. A 32-bit unsigned T wraps as the integer readers document; a double keeps
// the value as written.
template <typename T>
T AccumulateDigits(std::string_view text, T& power, bool& negative)
{
    T value = 0;
    power = 1;
    negative = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 0 && c == '-') {
            negative = true;
        } else if (IsDigit(c)) {
            value = value * T(10) + static_cast<T>(c - '0');
            power *= T(10);
        } else {
            break;
        }
    }
    return value;
}

}  // namespace

std::size_t WideStrLen(const char16_t* text)
{
    if (!text)
        return 0;
    std::size_t length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}

int WideStrPrefixCompare(std::u16string_view a, std::u16string_view b)
{
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

int ParseDecimalInt(std::string_view text, int* powerOfTen)
{
    // Unsigned arithmetic: the documented wrap at 32 bits without the undefined behaviour of signed overflow.
    std::uint32_t power = 1;
    bool negative = false;
    const std::uint32_t value = AccumulateDigits<std::uint32_t>(text, power, negative);
    if (powerOfTen)
        *powerOfTen = static_cast<int>(power);
    return static_cast<int>(negative ? 0U - value : value);
}

namespace xml_detail {

// The decimal-point split shared by the float and fixed-point readers.
void SplitDecimal(std::string_view text, int& intPart, double& fraction, double& powerOfTen)
{
    const std::size_t point = text.find('.');
    intPart = ParseDecimalInt(text.substr(0, point));
    fraction = 0.0;
    powerOfTen = 1.0;
    if (point == std::string_view::npos)
        return;

    // The fraction in double: a 32-bit power of ten would wrap after nine digits (and reach 0 after 32).
    std::string_view digits = text.substr(point + 1);
    bool fractionNegative = false;
    if (!digits.empty() && digits[0] == '-') {
        fractionNegative = true;
        digits.remove_prefix(1);
    }
    int used = 0;
    for (char c : digits) {
        if (!IsDigit(c))
            break;
        if (used == kMaxFractionDigits)
            continue;
        fraction = fraction * 10.0 + (c - '0');
        powerOfTen *= 10.0;
        ++used;
    }
    if (fractionNegative)
        fraction = -fraction;
    // The sign of the text belongs to the whole number, so -0.5 has a negative fraction.
    if (!text.empty() && text[0] == '-')
        fraction = -fraction;
}

}  // namespace xml_detail

float ParseDecimalFloat(std::string_view text)
{
    int intPart = 0;
    double fraction = 0.0;
    double power = 1.0;
    xml_detail::SplitDecimal(text, intPart, fraction, power);
    // The whole part as written: a float holds far more than 32 bits' worth, so it is not wrapped like the int.
    double wholePower = 1.0;
    bool negative = false;
    const double whole = AccumulateDigits<double>(text.substr(0, text.find('.')), wholePower, negative);
    return static_cast<float>((negative ? -whole : whole) + fraction / power);
}

bool ParseFlagList(const char* text, std::span<const FlagName> table, int& mask)
{
    if (!text)
        return false;
    std::string_view rest(text);
    while (true) {
        const std::size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        if (item.empty())
            break;
        for (const FlagName& row : table) {
            if (EqualsIgnoringCase(item, row.name)) {
                mask |= row.value;
                break;
            }
        }
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    return true;
}

bool ParseFlagListW(const char16_t* text, std::span<const FlagNameW> table, int& mask)
{
    if (!text)
        return false;
    std::u16string_view rest(text, WideStrLen(text));
    while (true) {
        const std::size_t comma = rest.find(u',');
        const std::u16string_view item = rest.substr(0, comma);
        if (item.empty())
            break;
        for (const FlagNameW& row : table) {
            if (WideStrPrefixCompare(item, row.name) == 0) {
                mask |= row.value;
                break;
            }
        }
        if (comma == std::u16string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    return true;
}
