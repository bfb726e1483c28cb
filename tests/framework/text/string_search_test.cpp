/*
 * Tests case-insensitive search and ordering on narrow text. Case folding covers ASCII letters
 * only. The ordering also works as a std::map comparator, so keys that differ only in case are one
 * key.
 */
#include "framework/text/string_search.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

TEST(StringSearch, FindNoCase) {
    // StrFindNoCase returns the index of the first match, or -1 when there is none. An empty
    // pattern matches at 0, except in empty text, which gives -1. A byte above 0x7F has no case
    // counterpart, so 0xC9 does not match 0xE9.
    const struct {
        const char* text;
        const char* pattern;
        int index;
    } cases[] = {
        {"Hello World", "WORLD", 6}, {"aAb", "ab", 1}, {"abc", "", 0},      {"", "", -1},
        {"", "a", -1},               {"abc", "abcd", -1}, {"abc", "ABC", 0}, {"x\xC9y", "\xE9", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(Plix::StrFindNoCase(c.text, c.pattern), c.index) << c.text << " / " << c.pattern;
}

TEST(StringSearch, LessNoCaseOrdersLowerCasedTexts) {
    EXPECT_TRUE(Plix::LessNoCase("apple", "Banana"));
    EXPECT_FALSE(Plix::LessNoCase("B", "a"));
    EXPECT_FALSE(Plix::LessNoCase("abc", "ABC"));
    EXPECT_FALSE(Plix::LessNoCase("ABC", "abc"));
    EXPECT_TRUE(Plix::LessNoCase("ab", "AbC"));
    EXPECT_TRUE(Plix::LessNoCase("_", "a"));  // "_" lies between the upper- and lower-case letters
    EXPECT_TRUE(Plix::LessNoCase("_", "A"));

    // LessNoCaseOrder treats "Key" and "KEY" as equivalent, so the second assignment updates the
    // one existing entry.
    std::map<std::string, int, Plix::LessNoCaseOrder> map{{"Key", 1}};
    map["KEY"] = 2;
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(map.at("key"), 2);
}

}  // namespace
