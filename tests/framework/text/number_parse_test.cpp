/*
 * Checks the integer and double parsers against tables. Each row gives a text, whether parsing
 * succeeds, and the value left in the output. The output is seeded with 99, so the rows also show
 * that it is set to zero on failure. Integer rows run through the narrow parser and through the
 * wide parser on the widened text, and both must give the same answer.
 */
#include "framework/text/number_parse.h"

#include "framework/text/string_convert.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(NumberParse, IntegersNarrowAndWide) {
    // The rows fix the accepted grammar: an optional leading minus, then decimal digits or a 0x/0X
    // hex prefix, with results wrapped to 32 bits. For example, 4294967297 is 2^32 + 1 and comes
    // back as 1. A lone "-" or "0x" succeeds with 0.
    const struct {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"0x1A", true, 26},       {"0X1a", true, 26},        {"-12", true, -12},  {"-", true, 0},
        {"0x", true, 0},          {"-x1A", true, -26},       {"007", true, 7},    {"0xFFFFFFFF", true, -1},
        {"2147483648", true, INT_MIN},  {"-2147483648", true, INT_MIN},  {"4294967297", true, 1},
        {"-0x1A", false, 0},      {"+5", false, 0},          {"1.5", false, 0},   {" 5", false, 0},
        {"5 ", false, 0},         {"", false, 0},            {"5x3", false, 0},   {"x5", false, 0},
        {"1A", false, 0},         {"0xG", false, 0},         {"--1", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Every failing row expects 0, so the parser must overwrite the seeded 99 even when it
        // rejects the text.
        int value = 99;
        EXPECT_EQ(Plix::StringToInt(c.text, value), c.ok);
        EXPECT_EQ(value, c.value);
        value = 99;
        EXPECT_EQ(Plix::WStringToInt(Plix::StringToWString(c.text), value), c.ok);
        EXPECT_EQ(value, c.value);
    }
    // Units beyond ASCII are never digits, whatever their low byte.
    for (const std::u16string& text : {std::u16string(u"\u0661"), std::u16string(u"1\u0130"), std::u16string(u"0\u0178")}) {
        int value = 99;
        EXPECT_FALSE(Plix::WStringToInt(text, value));
        EXPECT_EQ(value, 0);
    }
}

TEST(NumberParse, Doubles) {
    // Doubles allow a leading minus and at most one point, with digits on either side optional, so
    // "." and "-" give 0. Exponents, plus signs, commas and spaces all fail.
    const struct {
        const char16_t* text;
        bool ok;
        double value;
    } cases[] = {
        {u"1.5", true, 1.5},   {u"-.5", true, -0.5}, {u".", true, 0.0},       {u"-", true, 0.0},
        {u"12", true, 12.0},   {u"3.", true, 3.0},   {u"0.125", true, 0.125}, {u"-7.25", true, -7.25},
        {u"1.2.3", false, 0},  {u"1e3", false, 0},   {u"+1", false, 0},       {u" 1", false, 0},
        {u"1 ", false, 0},     {u"", false, 0},      {u"1,5", false, 0},      {u"\u0661", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Plix::WStringToString(c.text));
        double value = 99;
        EXPECT_EQ(Plix::WStringToDouble(c.text, value), c.ok);
        EXPECT_DOUBLE_EQ(value, c.value);
    }
}

}  // namespace
