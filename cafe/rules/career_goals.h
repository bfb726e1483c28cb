#pragma once

#include "cafe/rules/level_params.h"
#include "cafe/world/cafe_shell.h"

class CafeWorld;

// The goals of a café day: the level's money goal and expert goal, whether each was reached as play went on,
// whether a VIP left unhappy, and the day's result and awards judged on them.
class CareerGoals {
public:
    explicit CareerGoals(CafeWorld& cafe) : mCafe(cafe) {}

    LevelParams& Params() { return mParams; }
    const LevelParams& Params() const { return mParams; }

    // The day starts: no goal reached, no VIP lost.
    void Start();
    // The money as it stands: the goal's splash the first time it reaches the goal, then the expert's the first
    // time it reaches that.
    void Check(int money);
    bool IsGoalReached() const { return mGoalReached; }
    bool IsExpertReached() const { return mExpertReached; }
    // The money fell below the goal again: its splash may show once more.
    void ClearGoalReached() { mGoalReached = false; }
    bool IsVipLost() const { return mVipLost; }
    void SetVipLost(bool lost) { mVipLost = lost; }

    // The loc id of why the day is lost with that money: the VIP gone, or the goal not reached; null when won.
    const char* FailCause(int money) const;
    LevelResult Result(int money) const;
    // The level task's award, with that money against the expert goal.
    bool IsAwardEarned(int award, int money) const;

private:
    CafeWorld& mCafe;
    LevelParams mParams;
    bool mGoalReached = false;
    bool mExpertReached = false;
    bool mVipLost = false;
};
