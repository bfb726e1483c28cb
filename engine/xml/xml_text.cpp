#include "engine/xml/xml_text.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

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

// The split keeps this many fraction digits: 10^18 is still exact in a double, and the digits dropped after
// them move the value by less than 10^-18. The float reader does not go through the split and reads them all.
constexpr int kMaxFractionDigits = 18;

// An optional leading "-", then decimal digits up to the first other character, accumulated in T; power gets
// 10 to the number of digits read. A 32-bit unsigned T wraps as the integer readers document.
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

// The decimal digits at the start of text.
std::string DecimalFloatDigits(std::string_view text)
{
    std::size_t count = 0;
    while (count < text.size() && IsDigit(text[count]))
        ++count;
    return std::string(text.substr(0, count));
}

bool DecimalFloatIsZero(std::string_view digits)
{
    return digits.find_first_not_of('0') == std::string_view::npos;
}

// digits - 1, for digits that are not all zeros; the length stays.
void DecimalFloatDecrement(std::string& digits)
{
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '0')
        digits[--i] = '9';
    if (i > 0)
        --digits[i - 1];
}

// 1 - 0.digits as fraction digits (the ten's complement), for digits that are not all zeros.
void DecimalFloatComplement(std::string& digits)
{
    std::size_t last = digits.find_last_not_of('0');
    digits[last] = static_cast<char>('0' + 10 - (digits[last] - '0'));
    while (last > 0) {
        --last;
        digits[last] = static_cast<char>('0' + 9 - (digits[last] - '0'));
    }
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
    const std::size_t point = text.find('.');
    const bool negative = !text.empty() && text[0] == '-';
    // The whole part as written: a float holds far more than 32 bits' worth, so it is not wrapped like the int.
    std::string_view wholeText = text.substr(0, point);
    if (negative)
        wholeText.remove_prefix(1);
    std::string whole = DecimalFloatDigits(wholeText);
    std::string fraction;
    bool fractionNegative = false;
    if (point != std::string_view::npos) {
        std::string_view rest = text.substr(point + 1);
        fractionNegative = !rest.empty() && rest[0] == '-';
        if (fractionNegative)
            rest.remove_prefix(1);
        fraction = DecimalFloatDigits(rest);
    }

    // A minus after the point takes the fraction away from the whole part; the sign of the text then applies to
    // the difference. Worked out on the digits, so that the one rounding below stays the only one.
    bool resultNegative = negative;
    if (fractionNegative && !DecimalFloatIsZero(fraction)) {
        if (DecimalFloatIsZero(whole)) {
            resultNegative = !resultNegative;
        } else {
            DecimalFloatDecrement(whole);
            DecimalFloatComplement(fraction);
        }
    }

    std::string decimal = resultNegative ? "-" : "";
    decimal += whole.empty() ? "0" : whole;
    decimal += '.';
    decimal += fraction.empty() ? "0" : fraction;
    float value = 0.0f;
    const auto [end, error] = std::from_chars(decimal.data(), decimal.data() + decimal.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Beyond the largest float when there is a whole part, below the smallest when there is none.
        value = DecimalFloatIsZero(whole) ? 0.0f : std::numeric_limits<float>::infinity();
        if (resultNegative)
            value = -value;
    }
    // Zero is always +0: "-0" and a minus before no digits read as 0 does.
    return value == 0.0f ? 0.0f : value;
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
