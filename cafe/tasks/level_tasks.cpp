/*
 * Reads a career level's task counts from its achparams element, counts them down as runs land,
 * and judges the five awards at the level's end from the counts, the expert goal and the two flags
 * Begin sets true. Load starts from Clear, so a failed read leaves no task at all. CountDown only
 * ever lowers a count.
 */
#include "cafe/tasks/level_tasks.h"

#include <algorithm>

#include "engine/app/engine_log.h"
#include "engine/xml/xml_access.h"

namespace {

constexpr const char* kTaskTypeNames[LevelTasks::kTypes] = {"coin", "happy", "clean", "speed", "ice"};
constexpr const char* kAwardNames[LevelTasks::kAwards] = {"flash", "clean", "expert", "match", "mega"};

}  // namespace

const char* LevelTasks::TypeName(int type)
{
    return type >= 0 && type < kTypes ? kTaskTypeNames[type] : nullptr;
}

const char* LevelTasks::AwardName(int award)
{
    return award >= 0 && award < kAwards ? kAwardNames[award] : nullptr;
}

void LevelTasks::Load(XmlNode level)
{
    Clear();
    const XmlNode params = XmlSelectNode(level, "achparams");
    if (!params) {
        LogMessage("WARNING: no 'achparams'  in level.");
        return;
    }
    for (int i = 0; i < kTypes; ++i) {
        int count = 0;
        if (!XmlReadInt(params, kTaskTypeNames[i], count)) {
            LogMessage("WARNING: no attribute '%s' in 'achparams'.", kTaskTypeNames[i]);
            continue;
        }
        if (count < 0 || count > kMaxRequired) {
            LogMessage("WARNING: 'achparams' %s %d out of range 0..%d; held to it", kTaskTypeNames[i], count,
                       kMaxRequired);
            // A count of 150 is held to 99 and one of -3 to 0, each with a warning.
            count = std::clamp(count, 0, kMaxRequired);
        }
        required[i] = count;
        remaining[i] = count;
    }
}

void LevelTasks::Clear()
{
    std::fill(std::begin(required), std::end(required), 0);
    std::fill(std::begin(remaining), std::end(remaining), 0);
}

void LevelTasks::Begin()
{
    noClientLost = true;
    noBreakdown = true;
}

LevelTasks::CountDownResult LevelTasks::CountDown(int type)
{
    // With remaining 2, the first run gives Counted (1 left), the next Completed (0), and every
    // later run of that type Unchanged.
    if (type < 0 || type >= kTypes || remaining[type] <= 0)
        return CountDownResult::Unchanged;
    --remaining[type];
    return remaining[type] == 0 ? CountDownResult::Completed : CountDownResult::Counted;
}

bool LevelTasks::AllDone() const
{
    // A level with no tasks, as after Clear or a missing achparams, counts as all done and so
    // earns Match.
    return std::all_of(std::begin(remaining), std::end(remaining), [](int count) { return count <= 0; });
}

bool LevelTasks::IsAwardEarned(int award, bool expertReached) const
{
    switch (award) {
    case static_cast<int>(Award::Flash):
        return noClientLost;
    case static_cast<int>(Award::Clean):
        return noBreakdown;
    case static_cast<int>(Award::Expert):
        return expertReached;
    case static_cast<int>(Award::Match):
        return AllDone();
    case static_cast<int>(Award::Mega):
        // Mega needs the other four at once. An index outside 0..4 falls to the default and is not
        // earned.
        return noClientLost && noBreakdown && expertReached && AllDone();
    default:
        return false;
    }
}
