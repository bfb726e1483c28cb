#pragma once

#include <algorithm>
#include <iterator>

#include "tables/career_layout_table.h"  // made from content/tables/career_layout.txt

// The career's layout: its cafés in order, each a run of days, the levels numbered on from café to café (café 1's
// days are levels 1-15, café 2's 16-35, café 3's 36-59; the level after a café's last day is the next café's first
// day). A café, day or level outside the career gives 0.
namespace career {

inline constexpr int kCafes = static_cast<int>(std::size(career_table::kCafeDays));

constexpr int DaysOf(int cafe)
{
    return cafe >= 1 && cafe <= kCafes ? career_table::kCafeDays[cafe - 1] : 0;
}

// The levels of the cafés before it: its first day is this level plus one.
constexpr int LevelOffsetOf(int cafe)
{
    if (cafe < 1 || cafe > kCafes)
        return 0;
    int offset = 0;
    for (int before = 1; before < cafe; ++before)
        offset += DaysOf(before);
    return offset;
}

constexpr int FirstLevelOf(int cafe)
{
    return DaysOf(cafe) ? LevelOffsetOf(cafe) + 1 : 0;
}

inline constexpr int kLastLevel = LevelOffsetOf(kCafes) + DaysOf(kCafes);
inline constexpr int kMaxDays =
    *std::max_element(std::begin(career_table::kCafeDays), std::end(career_table::kCafeDays));

constexpr int CafeOf(int level)
{
    for (int cafe = 1; cafe <= kCafes; ++cafe) {
        if (level > LevelOffsetOf(cafe) && level <= LevelOffsetOf(cafe) + DaysOf(cafe))
            return cafe;
    }
    return 0;
}

constexpr int DayOf(int level)
{
    const int cafe = CafeOf(level);
    return cafe ? level - LevelOffsetOf(cafe) : 0;
}

constexpr int LevelOf(int cafe, int day)
{
    return day >= 1 && day <= DaysOf(cafe) ? LevelOffsetOf(cafe) + day : 0;
}

}  // namespace career
