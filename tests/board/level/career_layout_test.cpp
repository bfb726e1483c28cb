// The career's layout as the code reads it from the content's table.

#include "board/level/career_layout.h"

#include <gtest/gtest.h>

namespace {

TEST(CareerLayoutTest, LevelsRunOnFromCafeToCafeAcrossEveryBoundary)
{
    EXPECT_EQ(career::kCafes, 3);
    EXPECT_EQ(career::kLastLevel, 59);
    EXPECT_EQ(career::kMaxDays, 24);
    const struct {
        int level, cafe, day;
    } rows[] = {
        {1, 1, 1}, {15, 1, 15}, {16, 2, 1}, {35, 2, 20}, {36, 3, 1}, {59, 3, 24},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.level);
        EXPECT_EQ(career::CafeOf(row.level), row.cafe);
        EXPECT_EQ(career::DayOf(row.level), row.day);
        EXPECT_EQ(career::LevelOf(row.cafe, row.day), row.level);
    }
    // The level after café 1's last day is café 2's first.
    EXPECT_EQ(career::LevelOf(1, career::DaysOf(1)) + 1, career::FirstLevelOf(2));
    EXPECT_EQ(career::FirstLevelOf(3), 36);
    EXPECT_EQ(career::LevelOffsetOf(2), 15);

    // Outside the career there is nothing.
    for (const int level : {0, -1, 60, 100})
        EXPECT_EQ(career::CafeOf(level) + career::DayOf(level), 0) << level;
    for (const auto& [cafe, day] : {std::pair{0, 1}, std::pair{4, 1}, std::pair{1, 0}, std::pair{1, 16}})
        EXPECT_EQ(career::LevelOf(cafe, day), 0) << cafe << " " << day;
    EXPECT_EQ(career::DaysOf(4), 0);
    EXPECT_EQ(career::FirstLevelOf(0), 0);
}

}  // namespace
