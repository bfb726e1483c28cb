/*
 * Checks Plix's printf-style formatters: StrFormat builds narrow text and StrFormatW wide char16_t
 * text. The wide formatter's numeric conversions are compared against snprintf, and its string,
 * character and size conventions are checked against fixed results. Results are cut at
 * kMaxFormattedLength, and unknown directives end argument reading and are copied literally.
 * DebugPrint and FormatWithThousands are tested alongside.
 */
#include "framework/string_format.h"

#include "framework/string_convert.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

using Plix::StrFormat;
using Plix::StrFormatW;

// Converts a narrow text with StringToWString, used to build expected wide results from snprintf
// output and ASCII fills.
std::u16string W(const std::string& text) { return Plix::StringToWString(text); }

// Several string and number arguments: a formatter that walks its argument list twice without copying it
// garbles (or, under the sanitizers, crashes on) every result that does not fit the first buffer.
TEST(StrFormat, TextsAroundTheFirstBufferAndLongOnesComeBackWhole) {
    for (std::size_t length : {159u, 160u, 161u, 100000u}) {
        SCOPED_TRACE(length);
        const std::size_t fixed = std::string("|12345||-678").size();
        // The fixed part "|12345||-678" is 12 characters, and the rest is split between a and b;
        // for 159, the 147 left split into 73 a's and 74 b's, giving 73 + 7 + 74 + 5 = 159.
        std::string a((length - fixed) / 2, 'a');
        std::string b(length - fixed - a.size(), 'b');
        std::string expected = a + "|12345|" + b + "|-678";
        ASSERT_EQ(expected.size(), length);

        EXPECT_EQ(StrFormat("%s|%d|%s|%d", a.c_str(), 12345, b.c_str(), -678), expected);
        std::u16string wa = W(a);
        // The wide call mixes a wide %s and a narrow %S argument, so both kinds of string are read
        // across the boundary.
        EXPECT_EQ(StrFormatW(u"%s|%d|%S|%d", wa.c_str(), 12345, b.c_str(), -678), W(expected));
    }
}

TEST(StrFormat, TextBeyondTheLargestBufferIsCutAtIt) {
    const std::size_t limit = Plix::kMaxFormattedLength;
    std::string exact(limit - 1, 'x');
    // limit - 1 characters plus "7" fill the limit exactly, so nothing is cut.
    EXPECT_EQ(StrFormat("%s%d", exact.c_str(), 7), exact + "7");

    std::string big(limit + 1000, 'y');
    std::string cut = StrFormat("%d%s", 5, big.c_str());
    ASSERT_EQ(cut.size(), limit);
    EXPECT_EQ(cut, "5" + big.substr(0, limit - 1));

    // A surrogate pair that straddles the limit is dropped whole, so the text stays convertible.
    std::u16string wide(limit - 1, u'x');
    // The emoji is two UTF-16 units starting at index limit - 1, so it would end one past the
    // limit; it is dropped together with the "!".
    std::u16string result = StrFormatW(u"%s%s!", wide.c_str(), u"\U0001F600");
    EXPECT_EQ(result, wide);
    EXPECT_FALSE(Plix::WStringToString(result).empty());
}

// The C library's narrow printf is the oracle for the numeric conversions of the wide formatter.
TEST(StrFormatW, NumericConversionsAgreeWithTheCLibrary) {
    const char* intFormats[] = {"%d",   "%i",   "%5d",  "%-5d|", "%05d",   "%+d",    "% d",   "%.3d",
                                "%8.3d", "%-+8d|", "%.0d", "%x",    "%#x",    "%#X",    "%08x",  "%#010x",
                                "%o",   "%#o",  "%#.0o", "%u",   "%+5u",   "%hd",    "%hhu",  "%*d"};
    const int ints[] = {0, 1, -1, 42, -42, 255, 65537, INT_MIN, INT_MAX};
    for (const char* format : intFormats) {
        for (int value : ints) {
            SCOPED_TRACE(std::string(format) + " " + std::to_string(value));
            char expected[128];
            std::u16string wideFormat = W(format);
            // The star takes its width from an extra argument; -7 as a width means left-justify in
            // 7 columns, as in printf.
            if (std::string(format) == "%*d") {
                std::snprintf(expected, sizeof expected, format, -7, value);
                EXPECT_EQ(StrFormatW(wideFormat.c_str(), -7, value), W(expected));
            } else {
                std::snprintf(expected, sizeof expected, format, value);
                EXPECT_EQ(StrFormatW(wideFormat.c_str(), value), W(expected));
            }
        }
    }

    const char* longFormats[] = {"%lld", "%llx", "%20lld", "%-+20lld|", "%ld", "%lu", "%zu", "%jd"};
    const long long longs[] = {0, -1, 1LL << 40, LLONG_MIN, LLONG_MAX};
    for (const char* format : longFormats) {
        for (long long value : longs) {
            SCOPED_TRACE(std::string(format) + " " + std::to_string(value));
            char expected[128];
            std::snprintf(expected, sizeof expected, format, value);
            EXPECT_EQ(StrFormatW(W(format).c_str(), value), W(expected));
        }
    }

    const char* floatFormats[] = {"%f",  "%.2f", "%10.3f", "%-10.1f|", "%010.2f", "%+e", "%E",   "%g",
                                  "%G",  "%#g",  "%.0f",   "%#.0f",    "%a",      "%A",  "% .3e", "%012a"};
    const double doubles[] = {0.0, -0.0, 1.5, -2.25, 1e10, 123456.789, 1e-5, INFINITY, -INFINITY, NAN};
    for (const char* format : floatFormats) {
        for (double value : doubles) {
            SCOPED_TRACE(std::string(format) + " " + std::to_string(value));
            char expected[128];
            std::snprintf(expected, sizeof expected, format, value);
            EXPECT_EQ(StrFormatW(W(format).c_str(), value), W(expected));
        }
    }
    EXPECT_EQ(StrFormatW(u"%.*f|%Lg", 3, 2.0, 1.25L), u"2.000|1.25");
}

TEST(StrFormatW, StringsCharactersAndWideConventions) {
    EXPECT_EQ(StrFormatW(u"%s and %S", u"wide", "narrow"), u"wide and narrow");
    EXPECT_EQ(StrFormatW(u"%hs|%ls|%ws|%lS", "n", u"w1", u"w2", u"w3"), u"n|w1|w2|w3");
    EXPECT_EQ(StrFormatW(u"[%5s][%-5s][%.2s][%*s]", u"abc", u"abc", u"abc", 4, u"x"), u"[  abc][abc  ][ab][   x]");
    EXPECT_EQ(StrFormatW(u"%S", "caf\xC3\xA9 \xF0\x9F\x98\x80"), u"café 😀");
    // A precision of 4 keeps only the first of é's two bytes, and that incomplete sequence becomes
    // U+FFFD.
    EXPECT_EQ(StrFormatW(u"%.4S|", "caf\xC3\xA9"), u"caf\xFFFD|");  // the precision counts narrow bytes
    EXPECT_EQ(StrFormatW(u"%s|%S", static_cast<const char16_t*>(nullptr), static_cast<const char*>(nullptr)),
              u"(null)|(null)");
    // With a precision the text need not be terminated.
    const char16_t unterminated[3] = {u'a', u'b', u'c'};
    EXPECT_EQ(StrFormatW(u"%.3s", unterminated), u"abc");

    // In the wide formatter %c takes a wide character, while %C and %hc take narrow ones.
    EXPECT_EQ(StrFormatW(u"%c%c|%C|%hc|%3c", u'é', u'Ж', 'A', 'B', u'x'), u"éЖ|A|B|  x");
    EXPECT_EQ(StrFormatW(u"%C", '\xE9'), u"\xFFFD");
    EXPECT_EQ(StrFormatW(u"%I64d|%I64u|%I32d|%Iu", -(1LL << 40), 1ULL << 63, -5, static_cast<size_t>(9)),
              u"-1099511627776|9223372036854775808|-5|9");
    // %p gives 16 upper-case hex digits, zero-padded.
    EXPECT_EQ(StrFormatW(u"%p", reinterpret_cast<void*>(0x1234abcdULL)), u"000000001234ABCD");
    EXPECT_EQ(StrFormatW(u"100%% %d%%", 5), u"100% 5%");
}

TEST(StrFormatW, UnknownDirectivesStopReadingArguments) {
    // From %y on nothing more is formatted: it and everything after it, here %s, are copied
    // unchanged, and 2 is never read.
    EXPECT_EQ(StrFormatW(u"%d %y %s", 1, 2), u"1 %y %s");
    int written = 77;
    // %n is not carried out: it is copied as text.
    EXPECT_EQ(StrFormatW(u"a%nb", &written), u"a%nb");
    EXPECT_EQ(written, 77);
    // A trailing % and a directive cut off after its width are kept as written.
    EXPECT_EQ(StrFormatW(u"50%"), u"50%");
    EXPECT_EQ(StrFormatW(u"%5"), u"%5");
}

TEST(DebugPrint, SendsUtf8WithoutAddingANewline) {
    testing::internal::CaptureStderr();
    Plix::DebugPrint(u"%s=%d;", u"größe", 5);
    // größe goes out as UTF-8 bytes, and no newline follows "5;".
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "gr\xC3\xB6\xC3\x9F" "e=5;");
}

TEST(FormatWithThousands, GroupsOfThree) {
    const struct {
        int value;
        const char16_t* expected;
    } cases[] = {{1234567, u"1,234,567"}, {999, u"999"}, {1000, u"1,000"}, {0, u"0"},
                 {INT_MAX, u"2,147,483,647"}, {-5, u""}, {INT_MIN, u""}};
    // Negative inputs, INT_MIN included, give an empty string.
    for (const auto& c : cases) EXPECT_EQ(Plix::FormatWithThousands(c.value), c.expected) << c.value;
}

}  // namespace
