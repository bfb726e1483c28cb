/*
 * Tests conversion between UTF-8 narrow text and UTF-16 wide text, as well as upper-casing and
 * trimming. The expectations fix the error policy for each direction. On the wide side, any
 * unpaired surrogate empties the whole narrow result. On the narrow side, each bad UTF-8 sequence
 * becomes U+FFFD in place and the rest converts normally.
 */
#include "framework/text/string_convert.h"

#include <gtest/gtest.h>

namespace {

using Plix::StringToWString;
using Plix::WStringToString;

TEST(StringConvert, Utf8AndUtf16RoundTrip) {
    // The narrow text spans one- to four-byte sequences up to the highest code point, so the round
    // trip also covers surrogate pairs in the wide text.
    const std::string narrow = "id_42 caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF";  // é € 😀 U+10FFFF
    const std::u16string wide = u"id_42 café € \U0001F600 \U0010FFFF";
    EXPECT_EQ(StringToWString(narrow), wide);
    EXPECT_EQ(WStringToString(wide), narrow);
    EXPECT_EQ(Plix::ToWString(narrow), wide);
    EXPECT_EQ(Plix::ToString(wide), narrow);

    // ASCII ids widen and narrow byte by byte.
    std::string ascii;
    // The loop starts at 1 so every ASCII byte except the terminator is included.
    for (int c = 1; c < 128; ++c) ascii += static_cast<char>(c);
    std::u16string widened(ascii.begin(), ascii.end());
    EXPECT_EQ(StringToWString(ascii), widened);
    EXPECT_EQ(WStringToString(widened), ascii);
}

TEST(StringConvert, UnpairedSurrogateMakesTheWholeTextEmpty) {
    for (const std::u16string& bad : {std::u16string(u"a\xD800" u"b"), std::u16string(u"x\xDC00"),
                                      std::u16string(u"end\xD83D"), std::u16string(u"\xDE00\xD83D")})
        EXPECT_EQ(WStringToString(bad), "");
}

TEST(StringConvert, MalformedUtf8BecomesReplacementCharacters) {
    // A sequence cut short gives one replacement unit. In the overlong, encoded-surrogate and
    // out-of-range rows, every byte gives its own replacement unit.
    const struct {
        const char* narrow;
        std::u16string wide;
    } cases[] = {
        {"\xFF", u"\xFFFD"},
        {"a\xC3", u"a\xFFFD"},                              // cut short at the end
        {"\xE2\x82x", u"\xFFFD" u"x"},                      // cut short before an ASCII byte
        {"\xC0\xAF", u"\xFFFD\xFFFD"},                      // overlong
        {"\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},            // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},  // beyond U+10FFFF
        {"\x80z", u"\xFFFD" u"z"},                          // a lone continuation byte
    };
    for (const auto& c : cases) EXPECT_EQ(StringToWString(c.narrow), c.wide) << c.narrow;
}

TEST(StringConvert, UpperCase) {
    // Narrow upper-casing changes ASCII letters only; bytes of 0x80 and above pass through
    // unchanged.
    EXPECT_EQ(Plix::StringToUpper("abcXYZ09_\xE9\xC3\xA9"), "ABCXYZ09_\xE9\xC3\xA9");
    const struct {
        std::u16string in, out;
    } cases[] = {
        {u"abcz ABC 09", u"ABCZ ABC 09"},
        {u"àéþÿ÷ßµ", u"ÀÉÞŸ÷ßµ"},
        {u"āăıſžňĸ", u"ĀĂISŽŇĸ"},
        {u"αβγςωάώΐ", u"ΑΒΓΣΩΆΏΐ"},
        {u"абвяёђѡӂӏ", u"АБВЯЁЂѠӁӀ"},
    };
    for (const auto& c : cases) EXPECT_EQ(Plix::WStringToUpper(c.in), c.out);
}

TEST(StringConvert, Trim) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"  a b \t\r\n", "a b"}, {" \t\v\f\r\n", ""}, {"", ""}, {"x", "x"}, {"\xA0x\xA0", "\xA0x\xA0"}};
    // Trim strips ASCII whitespace only, so the 0xA0 bytes are kept.
    for (const auto& c : cases) EXPECT_EQ(Plix::Trim(c.in), c.out) << '"' << c.in << '"';
}

}  // namespace
