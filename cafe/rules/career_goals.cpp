/*
 * Judges a café day on its money. Start clears the flags, and Check is fed the money during play
 * and shows each goal's splash once through the world's view. The end-of-day queries read the same
 * flags and params.
 */
#include "cafe/rules/career_goals.h"

#include "cafe/world/cafe_state.h"
#include "cafe/world/cafe_view.h"
#include "cafe/world/cafe_world.h"
#include "engine/app/content_names.h"

void CareerGoals::Start()
{
    mExpertReached = false;
    mGoalReached = false;
    mVipLost = false;
}

void CareerGoals::Check(int money)
{
    // Until the goal is reached, Check returns early. With goal 100 and expert 150, money 160
    // shows only the goal's splash now and the expert's on the next call.
    if (!mGoalReached) {
        if (money >= mParams.goal) {
            mCafe.View().ShowGoalReached();
            mGoalReached = true;
            mCafe.Trace("goal reached %d", money);
        }
        return;
    }
    if (!mExpertReached && money >= mParams.expertGoal) {
        mCafe.View().ShowExpertReached();
        mExpertReached = true;
        mCafe.Trace("expert reached %d", money);
    }
}

const char* CareerGoals::FailCause(int money) const
{
    if (mVipLost)
        return names::loc::kMn00DebriefFailVip;
    if (money < mParams.goal)
        return names::loc::kMn00DebriefFailGoal;
    return nullptr;
}

LevelResult CareerGoals::Result(int money) const
{
    if (mVipLost)
        return LevelResult::VipLost;
    if (money >= mParams.expertGoal)
        return LevelResult::Expert;
    if (money >= mParams.goal)
        return LevelResult::Goal;
    return LevelResult::GoalMissed;
}

bool CareerGoals::IsAwardEarned(int award, int money) const
{
    return mCafe.State().tasks.IsAwardEarned(award, money >= mParams.expertGoal);
}
