/*
 * Tests the narrow and wide printf-style formatters, the debug print and thousands grouping. Most
 * expectations come from the C library's snprintf used as an oracle, via CText or a local buffer.
 * The wide formatter must produce the same text for each integer and floating-point conversion,
 * including under a decimal-comma locale, where it must still write a point. Other tests pin down
 * what snprintf cannot check: the output length cap, wide and narrow string arguments, extensions
 * such as %I64d and %S, and copying the rest of the format unchanged after an unknown directive.
 */
#include "framework/text/string_format.h"

#include "framework/text/string_convert.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using Plix::StrFormat;
using Plix::StrFormatW;

// Widens UTF-8 test text so that expected wide results can be built from narrow literals.
std::u16string W(const std::string& text) { return Plix::StringToWString(text); }

// The narrow C library's text for one value, in the locale the test runs in.
template <typename T>
std::string CText(const char* format, T value) {
    // The first call, with a null buffer and size zero, only returns the length. The second call
    // writes the text, and its extra byte holds the terminator that std::string already reserves.
    // std::max turns a negative error return into empty text.
    const int length = std::snprintf(nullptr, 0, format, value);
    std::string text(static_cast<std::size_t>(std::max(length, 0)), '\0');
    std::snprintf(text.data(), text.size() + 1, format, value);
    return text;
}

// Several string and number arguments: a formatter that walks its argument list twice without copying it
// garbles (or, under the sanitizers, crashes on) every result that does not fit the first buffer.
TEST(StrFormat, TextsAroundTheFirstBufferAndLongOnesComeBackWhole) {
    // Three lengths sit at the edge of the first buffer and one lies far beyond it.
    for (std::size_t length : {159u, 160u, 161u, 100000u}) {
        SCOPED_TRACE(length);
        // The fixed part is the separators and the two numbers, 12 characters. a and b split the
        // remainder, so the result is exactly length characters long. For example, 160 gives 74
        // 'a's and 74 'b's, and 159 gives 73 and 74.
        const std::size_t fixed = std::string("|12345||-678").size();
        std::string a((length - fixed) / 2, 'a');
        std::string b(length - fixed - a.size(), 'b');
        std::string expected = a + "|12345|" + b + "|-678";
        ASSERT_EQ(expected.size(), length);

        EXPECT_EQ(StrFormat("%s|%d|%s|%d", a.c_str(), 12345, b.c_str(), -678), expected);
        std::u16string wa = W(a);
        // The wide formatter takes a wide string for %s and a narrow one for %S.
        EXPECT_EQ(StrFormatW(u"%s|%d|%S|%d", wa.c_str(), 12345, b.c_str(), -678), W(expected));
    }
}

TEST(StrFormat, TextBeyondTheLargestBufferIsCutAtIt) {
    // kMaxFormattedLength is the cap on a result's length in characters.
    const std::size_t limit = Plix::kMaxFormattedLength;
    std::string exact(limit - 1, 'x');
    // limit - 1 characters plus one digit exactly reach the cap, so nothing is cut.
    EXPECT_EQ(StrFormat("%s%d", exact.c_str(), 7), exact + "7");

    std::string big(limit + 1000, 'y');
    // The digit comes first so that the cut falls inside the long string: the result keeps the 5
    // and the first limit - 1 'y's.
    std::string cut = StrFormat("%d%s", 5, big.c_str());
    ASSERT_EQ(cut.size(), limit);
    EXPECT_EQ(cut, "5" + big.substr(0, limit - 1));

    // A surrogate pair that straddles the limit is dropped whole, so the text stays convertible.
    std::u16string wide(limit - 1, u'x');
    // After limit - 1 units there is room for one more unit, but the emoji needs two. Both units
    // are dropped, and so is the '!' after them.
    std::u16string result = StrFormatW(u"%s%s!", wide.c_str(), u"\U0001F600");
    EXPECT_EQ(result, wide);
    EXPECT_FALSE(Plix::WStringToString(result).empty());
}

// The C library's narrow printf is the oracle for the numeric conversions of the wide formatter.
TEST(StrFormatW, NumericConversionsAgreeWithTheCLibrary) {
    // Flags, width, precision, alternate forms, length modifiers and a star width are all compared
    // with snprintf. The rows include "%.0d" and "%#.0o" with the value 0.
    const char* intFormats[] = {"%d",   "%i",   "%5d",  "%-5d|", "%05d",   "%+d",    "% d",   "%.3d",
                                "%8.3d", "%-+8d|", "%.0d", "%x",    "%#x",    "%#X",    "%08x",  "%#010x",
                                "%o",   "%#o",  "%#.0o", "%u",   "%+5u",   "%hd",    "%hhu",  "%*d"};
    const int ints[] = {0, 1, -1, 42, -42, 255, 65537, INT_MIN, INT_MAX};
    for (const char* format : intFormats) {
        for (int value : ints) {
            SCOPED_TRACE(std::string(format) + " " + std::to_string(value));
            char expected[128];
            std::u16string wideFormat = W(format);
            // The star width takes an extra int argument before the value; -7 means left-justified
            // in 7 columns.
            if (std::string(format) == "%*d") {
                std::snprintf(expected, sizeof expected, format, -7, value);
                EXPECT_EQ(StrFormatW(wideFormat.c_str(), -7, value), W(expected));
            } else {
                std::snprintf(expected, sizeof expected, format, value);
                EXPECT_EQ(StrFormatW(wideFormat.c_str(), value), W(expected));
            }
        }
    }

    // Long long values go through the l, ll, z and j length modifiers.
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
    // %.*f takes its precision from the argument before the value, and %Lg reads a long double.
    EXPECT_EQ(StrFormatW(u"%.*f|%Lg", 3, 2.0, 1.25L), u"2.000|1.25");
}

// Every floating-point conversion, flag and precision over values from all ranges (random bit patterns give
// subnormals, huge exponents and NaNs of either sign), double and long double, against the C library in the
// "C" locale.
TEST(StrFormatW, FloatConversionsAgreeWithTheCLibraryOverManyValues) {
    // The fixed values include halfway cases for rounding, the smallest subnormal, the largest
    // double, and NaN with both signs.
    std::vector<double> doubles = {0.0, -0.0, 0.5, 2.5, 0.125, 9.5, 99.5, 1e-300, 5e-324, 1.7976931348623157e308,
                                   0.1, 1e21, 123456789.0, 2.0 / 3.0, INFINITY, -INFINITY, NAN, -NAN};
    // A fixed seed makes the random values the same on every run.
    std::mt19937_64 random(20240611);
    for (int i = 0; i < 300; ++i) {
        const uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        doubles.push_back(value);
        // Besides raw bit patterns, the top 53 bits scaled by 2^-100 up to 2^-21 give ordinary
        // values with full-length mantissas.
        doubles.push_back(std::ldexp(static_cast<double>(bits >> 11), static_cast<int>(i % 80) - 100));
    }
    const char* formats[] = {"%f",    "%F",    "%.0f",  "%#.0f", "%.3f",   "%.25f", "%+.1f", "% 12.4f",
                             "%e",    "%E",    "%.0e",  "%#.0e", "%.15e",  "%g",    "%G",    "%#g",
                             "%.0g",  "%#.0g", "%.1g",  "%#.3g", "%.17g",  "%-+9g|", "%a",   "%A",
                             "%.0a",  "%#.0a", "%.3a",  "%#a",   "%020.3e", "%-20a|", "%012a", "%+08.2f"};
    for (const char* format : formats) {
        const std::u16string wide = W(format);
        for (double value : doubles) {
            // The trace shows each value in %a, which spells out its exact bits.
            SCOPED_TRACE(std::string(format) + " " + CText("%a", value));
            // With 618 values and 32 formats there are 19776 comparisons; ASSERT ends the test at
            // the first mismatch.
            ASSERT_EQ(StrFormatW(wide.c_str(), value), W(CText(format, value)));
        }
    }

    // The long double rows include exponents far outside the double range, such as 1e-4000L and
    // 1e4000L.
    const long double longDoubles[] = {0.0L, -0.0L, 1.5L, -2.25L, 1e-4000L, 1e4000L, 1.0L / 3.0L, 0.1L,
                                       static_cast<long double>(INFINITY), static_cast<long double>(NAN)};
    const char* longFormats[] = {"%Lf", "%.30Lf", "%Le", "%#.0Le", "%Lg", "%#.10Lg", "%La", "%.3LA", "%#.0La"};
    for (const char* format : longFormats) {
        const std::u16string wide = W(format);
        for (long double value : longDoubles) {
            SCOPED_TRACE(std::string(format) + " " + CText("%La", value));
            EXPECT_EQ(StrFormatW(wide.c_str(), value), W(CText(format, value)));
        }
    }
    // A huge precision is honoured (the digits beyond the value's own are zeros).
    EXPECT_EQ(StrFormatW(u"%.5000f", 0.5), W(CText("%.5000f", 0.5)));
}

// A locale with a decimal comma: one the system has, else one compiled for the test from the system's locale
// sources into a private folder. Null when neither is possible.
locale_t CommaLocale(const testing_support::TempDir& dir) {
    // Common names of decimal-comma locales are tried first; newlocale returns null for any the
    // system does not have.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
        if (locale_t found = newlocale(LC_NUMERIC_MASK, name, nullptr)) return found;
    }
    // Otherwise a de_DE locale is compiled into the temp folder, with the run limited to 60
    // seconds and its output silenced. A failing run gives null.
    const std::string command =
        "timeout 60 localedef -i de_DE -f UTF-8 '" + dir.path() + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return nullptr;
    // LOCPATH makes newlocale search the temp folder. It is unset right after so later lookups use
    // the system's locales again.
    setenv("LOCPATH", dir.path().c_str(), 1);
    locale_t compiled = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", nullptr);
    unsetenv("LOCPATH");
    return compiled;
}

// The decimal point is "." whatever locale the program (or a library it loads) has switched to.
TEST(StrFormatW, FloatsKeepThePointUnderACommaLocale) {
    testing_support::TempDir dir;
    const locale_t comma = CommaLocale(dir);
    if (comma != nullptr) {
        // uselocale switches only this thread. The snprintf check confirms the comma is in force
        // before the real cases run.
        uselocale(comma);
        ASSERT_EQ(CText("%.2f", 1.5), "1,50") << "the locale has no decimal comma";
    } else {
        std::fprintf(stderr, "no locale with a decimal comma: checking in the C locale only\n");
    }
    // Under the comma locale, each expected text still has a point, so any case that followed the
    // thread's locale would fail.
    const struct {
        const char16_t* format;
        double value;
        const char16_t* expected;
    } cases[] = {{u"%.2f", 1.5, u"1.50"},         {u"%e", -1234.5, u"-1.234500e+03"}, {u"%g", 0.25, u"0.25"},
                 {u"%#.0f", 2.0, u"2."},           {u"%#g", 1.0, u"1.00000"},          {u"%.3a", 1.5, u"0x1.800p+0"},
                 {u"%010.3f", -3.14159, u"-00003.142"}, {u"%G", 1e-10, u"1E-10"}};
    for (const auto& c : cases) EXPECT_EQ(StrFormatW(c.format, c.value), c.expected) << Plix::WStringToString(c.format);
    EXPECT_EQ(StrFormatW(u"%Lg|%.1Le", 2.5L, 2.5L), u"2.5|2.5e+00");
    if (comma != nullptr) {
        // The thread returns to the global locale before the locale object is freed, so it is no
        // longer in use when freed.
        uselocale(LC_GLOBAL_LOCALE);
        freelocale(comma);
    }
}

TEST(StrFormatW, StringsCharactersAndWideConventions) {
    // In the wide formatter, %s takes wide text and %S narrow text. The h modifier forces narrow,
    // and l or w forces wide.
    EXPECT_EQ(StrFormatW(u"%s and %S", u"wide", "narrow"), u"wide and narrow");
    EXPECT_EQ(StrFormatW(u"%hs|%ls|%ws|%lS", "n", u"w1", u"w2", u"w3"), u"n|w1|w2|w3");
    EXPECT_EQ(StrFormatW(u"[%5s][%-5s][%.2s][%*s]", u"abc", u"abc", u"abc", 4, u"x"), u"[  abc][abc  ][ab][   x]");
    // Narrow text given to %S is decoded as UTF-8.
    EXPECT_EQ(StrFormatW(u"%S", "caf\xC3\xA9 \xF0\x9F\x98\x80"), u"café 😀");
    EXPECT_EQ(StrFormatW(u"%.4S|", "caf\xC3\xA9"), u"caf\xFFFD|");  // the precision counts narrow bytes
    // A null string pointer of either width prints "(null)".
    EXPECT_EQ(StrFormatW(u"%s|%S", static_cast<const char16_t*>(nullptr), static_cast<const char*>(nullptr)),
              u"(null)|(null)");
    // With a precision the text need not be terminated.
    const char16_t unterminated[3] = {u'a', u'b', u'c'};
    EXPECT_EQ(StrFormatW(u"%.3s", unterminated), u"abc");

    // %c takes a wide unit, while %C and %hc take a narrow char; %3c pads to width 3.
    EXPECT_EQ(StrFormatW(u"%c%c|%C|%hc|%3c", u'é', u'Ж', 'A', 'B', u'x'), u"éЖ|A|B|  x");
    // A lone narrow byte of 0x80 or above is not valid UTF-8, so it becomes U+FFFD.
    EXPECT_EQ(StrFormatW(u"%C", '\xE9'), u"\xFFFD");
    EXPECT_EQ(StrFormatW(u"%I64d|%I64u|%I32d|%Iu", -(1LL << 40), 1ULL << 63, -5, static_cast<size_t>(9)),
              u"-1099511627776|9223372036854775808|-5|9");
    // %p prints 16 upper-case hex digits, zero-padded, with no 0x prefix.
    EXPECT_EQ(StrFormatW(u"%p", reinterpret_cast<void*>(0x1234abcdULL)), u"000000001234ABCD");
    EXPECT_EQ(StrFormatW(u"100%% %d%%", 5), u"100% 5%");
}

TEST(StrFormatW, UnknownDirectivesStopReadingArguments) {
    // From %y on, the format is copied as text and no further arguments are read, so %s stays
    // literal even though an argument is left over.
    EXPECT_EQ(StrFormatW(u"%d %y %s", 1, 2), u"1 %y %s");
    int written = 77;
    // %n counts as unknown: it is copied as text and nothing is written through the pointer.
    EXPECT_EQ(StrFormatW(u"a%nb", &written), u"a%nb");
    EXPECT_EQ(written, 77);
    // A lone % at the end, or one followed only by a width, is copied as text.
    EXPECT_EQ(StrFormatW(u"50%"), u"50%");
    EXPECT_EQ(StrFormatW(u"%5"), u"%5");
}

TEST(DebugPrint, SendsUtf8WithoutAddingANewlineOnlyWhenTheDeveloperAsks) {
    // The variable's old value is saved and restored afterwards, so later tests see the
    // environment unchanged.
    const char* old = std::getenv("QUILLORY_DEBUG");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    // Only the value "1" produces output. Unset, "0" and empty all print nothing, and the output
    // carries no added newline.
    const struct {
        const char* debug;  // null: unset
        const char* expected;
    } cases[] = {{"1", "gr\xC3\xB6\xC3\x9F" "e=5;"}, {nullptr, ""}, {"0", ""}, {"", ""}};
    for (const auto& c : cases) {
        if (c.debug)
            setenv("QUILLORY_DEBUG", c.debug, 1);
        else
            unsetenv("QUILLORY_DEBUG");
        testing::internal::CaptureStderr();
        // The wide text reaches stderr as UTF-8.
        Plix::DebugPrint(u"%s=%d;", u"größe", 5);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected) << (c.debug ? c.debug : "unset");
    }
    if (saved)
        setenv("QUILLORY_DEBUG", saved->c_str(), 1);
    else
        unsetenv("QUILLORY_DEBUG");
}

TEST(FormatWithThousands, GroupsOfThree) {
    const struct {
        int value;
        const char16_t* expected;
    } cases[] = {{1234567, u"1,234,567"}, {999, u"999"}, {1000, u"1,000"}, {0, u"0"},
                 {INT_MAX, u"2,147,483,647"}, {-5, u""}, {INT_MIN, u""}};
    // Negative values, INT_MIN included, give empty text.
    for (const auto& c : cases) EXPECT_EQ(Plix::FormatWithThousands(c.value), c.expected) << c.value;
}

}  // namespace
