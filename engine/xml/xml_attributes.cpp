/*
 * Reads an element's attributes by name and turns their values into strings, numbers, booleans,
 * flag masks, colours and 2-D vectors. Every look-up goes through XmlAttributeIndex::Find, so a
 * run of reads on one element walks its attributes once. A wide name is first narrowed by Narrow,
 * and most wide readers hand on to the narrow XmlRead functions. The bool-returning readers answer
 * false and leave their output as it was when the handle names no element or the attribute is
 * absent; the colour and vector readers do the same when the text does not scan.
 */
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "engine/app/utf8_cut.h"
#include "engine/xml/xml_access.h"
#include "engine/xml/xml_attribute_index.h"
#include "engine/xml/xml_model.h"
#include "framework/text/string_convert.h"

namespace {

// XmlGetAttrBool compares only values shorter than this with "true"; longer ones go to the int rule.
constexpr std::size_t kBoolBufferLength = 16;

using Found = xml_detail::XmlAttributeIndex::Found;

Found Find(XmlNode node, std::string_view name)
{
    return xml_detail::XmlAttributeIndex::Find(node, name);
}

// Attribute names are ASCII: those are narrowed a unit to a byte, short ones in place, without the full
// conversion.
class Narrow {
public:
    // A unit of 0x80 or above sends the whole name through the full conversion; an ASCII name of
    // up to 64 units is copied into mShort, a longer one into mLong, and mView views whichever
    // holds it.
    explicit Narrow(std::u16string_view name)
    {
        bool ascii = true;
        for (char16_t unit : name)
            ascii = ascii && unit < 0x80;
        if (!ascii) {
            mLong = Plix::WStringToString(std::u16string(name));
            mView = mLong;
        } else if (name.size() <= sizeof mShort) {
            for (std::size_t i = 0; i < name.size(); ++i)
                mShort[i] = static_cast<char>(name[i]);
            mView = std::string_view(mShort, name.size());
        } else {
            mLong.assign(name.begin(), name.end());
            mView = mLong;
        }
    }
    // Not copyable: for a short name mView points into this object's own mShort, so a copy would
    // still view the source's buffer.
    Narrow(const Narrow&) = delete;
    Narrow& operator=(const Narrow&) = delete;

    operator std::string_view() const { return mView; }

private:
    char mShort[64];
    std::string mLong;
    std::string_view mView;
};

// The temporary Narrow lives to the end of the full expression, so the view it yields stays valid
// for the whole look-up.
Found Find(XmlNode node, std::u16string_view name) { return Find(node, Narrow(name)); }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

void SkipBlanks(std::string_view& text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
}

// One "%d": blanks, an optional sign, at least one digit; the value wraps at 32 bits.
bool ScanInt(std::string_view& text, int& out)
{
    SkipBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Digits accumulate in an unsigned value so that overflow wraps instead of being undefined:
    // "4294967297" gives 1.
    std::uint32_t value = 0;
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        value = value * 10U + static_cast<std::uint32_t>(text[digits] - '0');
        ++digits;
    }
    // No digit, with or without a sign before it, fails: "-" and "x" both give false.
    if (digits == 0)
        return false;
    text.remove_prefix(digits);
    // The sign is applied in unsigned arithmetic before the cast: "-5" gives 0U - 5 = 4294967291,
    // which converts to -5.
    out = static_cast<int>(negative ? 0U - value : value);
    return true;
}

// One "%f": blanks, an optional sign, then a decimal or exponent form (or inf / nan), never the locale's.
bool ScanFloat(std::string_view& text, float& out)
{
    SkipBlanks(text);
    // std::from_chars takes no leading '+', so one is dropped here; a '+' followed by another
    // sign, or standing alone, is left in place and the parse rejects it.
    if (text.size() >= 2 && text.front() == '+' && text[1] != '-' && text[1] != '+')
        text.remove_prefix(1);
    const std::from_chars_result result = std::from_chars(text.data(), text.data() + text.size(), out);
    if (result.ec == std::errc::invalid_argument)
        return false;
    // On a range error std::from_chars leaves out unset but still points past the number, so the
    // value is chosen from the exponent's sign: "1e-60" gives 0 and "-1e60" negative infinity.
    if (result.ec == std::errc::result_out_of_range) {
        // As the C scanner answers: too small is 0, too large is infinity of the number's sign.
        const std::string_view number = text.substr(0, static_cast<std::size_t>(result.ptr - text.data()));
        const std::size_t exponent = number.find_first_of("eE");
        const bool tiny = exponent != std::string_view::npos && exponent + 1 < number.size() &&
                          number[exponent + 1] == '-';
        const bool negative = number.front() == '-';
        out = tiny ? (negative ? -0.0f : 0.0f)
                   : (negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity());
    }
    text.remove_prefix(static_cast<std::size_t>(result.ptr - text.data()));
    return true;
}

bool ConsumeChar(std::string_view& text, char c)
{
    if (text.empty() || text.front() != c)
        return false;
    text.remove_prefix(1);
    return true;
}

}  // namespace

// --- by wide name ---

XmlNode XmlGetAttrNode(XmlNode node, std::u16string_view name)
{
    const Found attribute = Find(node, name);
    if (!attribute)
        return {};
    // Find succeeds only for an element handle, so node's record is the element holding the
    // attribute, as an attribute handle requires.
    return XmlNode(node.NodeRecord(), attribute.record);
}

// The readers by wide name that differ from their narrow twins only in the name's type hand on to them.
bool XmlGetAttrString(XmlNode node, std::u16string_view name, std::string& out)
{
    return XmlReadString(node, Narrow(name), out);
}

bool XmlGetAttrWString(XmlNode node, std::u16string_view name, std::u16string& out, std::size_t count)
{
    const Found attribute = Find(node, name);
    if (!attribute)
        return false;
    std::u16string value = Plix::StringToWString(attribute.value());
    // The answer is true once the attribute is found, but out is replaced only when the converted
    // value has fewer than count units: with count 8, "abcdefg" is stored and "abcdefgh" leaves
    // out as it was.
    if (value.size() < count)
        out = std::move(value);
    return true;
}

bool XmlGetAttrInt(XmlNode node, std::u16string_view name, int& out)
{
    return XmlReadInt(node, Narrow(name), out);
}

bool XmlGetAttrInt32(XmlNode node, std::u16string_view name, int32_t& out)
{
    int value = 0;
    if (!XmlGetAttrInt(node, name, value))
        return false;
    out = value;
    return true;
}

bool XmlGetAttrFixed(XmlNode node, std::u16string_view name, int& intPart, double& fraction, double& powerOfTen)
{
    const Found attribute = Find(node, name);
    if (!attribute)
        return false;
    xml_detail::SplitDecimal(attribute.value(), intPart, fraction, powerOfTen);
    return true;
}

bool XmlGetAttrFloat(XmlNode node, std::u16string_view name, float& out)
{
    return XmlReadFloat(node, Narrow(name), out);
}

bool XmlGetAttrBool(XmlNode node, std::u16string_view name, bool& out)
{
    const Found attribute = Find(node, name);
    if (!attribute)
        return false;
    const std::u16string value = Plix::StringToWString(attribute.value());
    // "t", "tru", "true", "trueish" and "" read true. A long value is not taken for an empty one: it goes to the
    // int rule, so that "0000000000000000" reads false.
    if (value.size() < kBoolBufferLength && WideStrPrefixCompare(value, u"true") == 0) {
        out = true;
        return true;
    }
    // Otherwise the value is true exactly when ParseDecimalInt reads it as non-zero.
    out = ParseDecimalInt(attribute.value()) != 0;
    return true;
}

bool XmlGetAttrFlags(XmlNode node, std::u16string_view name, int& mask, std::span<const FlagName> table)
{
    // An empty table fails before the look-up. The mask is zeroed only once the attribute is
    // found, so a missing one leaves the caller's mask as it was.
    if (table.empty())
        return false;
    const Found attribute = Find(node, name);
    if (!attribute)
        return false;
    mask = 0;
    return ParseFlagList(attribute.value(), table, mask);
}

bool XmlGetAttrFlagsW(XmlNode node, std::u16string_view name, int& mask, std::span<const FlagNameW> table)
{
    if (table.empty())
        return false;
    const Found attribute = Find(node, name);
    if (!attribute)
        return false;
    mask = 0;
    const std::u16string value = Plix::StringToWString(attribute.value());
    return ParseFlagListW(value.c_str(), table, mask);
}

// --- by narrow name ---

bool XmlReadInt(XmlNode node, std::string_view name, int& out)
{
    const Found attribute = Find(node, name);
    if (!attribute)
        return false;
    out = ParseDecimalInt(attribute.value());
    return true;
}

bool XmlReadFloat(XmlNode node, std::string_view name, float& out)
{
    const Found attribute = Find(node, name);
    if (!attribute)
        return false;
    out = ParseDecimalFloat(attribute.value());
    return true;
}

bool XmlReadBool(XmlNode node, std::string_view name, bool& out)
{
    // Unlike the wide XmlGetAttrBool there is no comparison with "true": the value goes straight
    // to the int rule.
    int value = 0;
    if (!XmlReadInt(node, name, value))
        return false;
    out = value != 0;
    return true;
}

bool XmlReadString(XmlNode node, std::string_view name, std::string& out)
{
    const Found attribute = Find(node, name);
    if (!attribute)
        return false;
    out = attribute.value();
    return true;
}

std::string XmlReadText(XmlNode node, std::string_view name, std::size_t maxBytes)
{
    std::string value;
    // The read's answer is not checked: a missing attribute yields an empty string, a present one
    // is cut by CutUtf8 to maxBytes.
    XmlReadString(node, name, value);
    CutUtf8(value, maxBytes);
    return value;
}

bool XmlReadColor(XmlNode node, std::string_view name, Color& out)
{
    std::string value;
    if (!XmlReadString(node, name, value))
        return false;
    std::string_view text(value);
    int red = 0;
    int green = 0;
    int blue = 0;
    // Three integers split by single ';': "255;128;0" gives Color(255, 128, 0, 255). Blanks may
    // precede each number but not a ';', text after blue is ignored, and no range check is made
    // here.
    if (!ScanInt(text, red) || !ConsumeChar(text, ';') || !ScanInt(text, green) || !ConsumeChar(text, ';') ||
        !ScanInt(text, blue))
        return false;
    out = Color(red, green, blue, 255);
    return true;
}

bool XmlReadVector2(XmlNode node, std::string_view name, PlixVector2& out)
{
    std::string value;
    if (!XmlReadString(node, name, value))
        return false;
    std::string_view text(value);
    float x = 0.0f;
    float y = 0.0f;
    // Two floats split by one ';': " 1.5;-2" gives {1.5, -2}; text after y is ignored.
    if (!ScanFloat(text, x) || !ConsumeChar(text, ';') || !ScanFloat(text, y))
        return false;
    out = PlixVector2{x, y};
    return true;
}
