/*
 * Checks NameOf, which fills a pattern's printf-style placeholder with a number or a word, and
 * PatternPrefix, which returns the text before a pattern's placeholder.
 */
#include "engine/app/content_names.h"

#include <gtest/gtest.h>

namespace {

TEST(ContentNamesTest, APatternTakesItsNumberOrItsWord)
{
    EXPECT_EQ(NameOf(names::ui::kDayButtonN, 3), "day_button_03");
    EXPECT_EQ(NameOf(names::ui::kDayButtonN, 24), "day_button_24");
    EXPECT_EQ(NameOf(names::ui::kCafeNButton, 2), "cafe2_button");
    EXPECT_EQ(NameOf(names::loc::kDb01Text1X, "quit"), "db01_text1_quit");
    // The inner call fills the word and keeps the number's placeholder, so the outer call can fill
    // it.
    EXPECT_EQ(NameOf(NameOf(names::loc::kRecordXNameN, "career"), 7), "record_career_name_07")
        << "two placeholders, two steps";
    EXPECT_EQ(NameOf("level%d", 123456), "level123456");
    // printf width counts the minus sign, so -4 in three places is "-04".
    EXPECT_EQ(NameOf("%03d", -4), "-04");

    // A value of the other kind, or a pattern without a placeholder, leaves the pattern alone.
    EXPECT_EQ(NameOf(names::loc::kDb01Text1X, 5), "db01_text1_%s");
    EXPECT_EQ(NameOf(names::ui::kDayButtonN, "x"), "day_button_%02d");
    EXPECT_EQ(NameOf("100%", 1), "100%");

    EXPECT_EQ(PatternPrefix(names::ui::kPageN), "page_");
    EXPECT_EQ(PatternPrefix("plain"), "plain");
}

}  // namespace
