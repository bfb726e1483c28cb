#pragma once

#include <cstddef>
#include <vector>

#include "engine/xml/xml_node.h"

class CafeWorld;

// A survival stage: the day it is reached on and the kind of upgrade it offers (1 functional, 2 visual).
struct SurvivalUpgradeStage {
    int num = 0;
    int upgradeKind = 0;
};

// The rules of a survival run: its lives, the upgrade kinds its stages offer as the days pass, queued until
// the picker takes them, and its score entered at its end. What the player sees of them it shows through the
// café's view.
class SurvivalRun {
public:
    static constexpr int kLives = 3;

    explicit SurvivalRun(CafeWorld& cafe) : mCafe(cafe) {}

    // The level's stages/stage elements with an upgrade kind, in document order; ClearStages: none (a career
    // level).
    void ReadStages(XmlNode level);
    void ClearStages();
    // The run starts: every life, no upgrade queued, the first stage next, no score entered.
    void Start();
    // The run stops: the upgrades not taken are dropped.
    void Stop() { mQueuedUpgradeKinds.clear(); }

    int GetLives() const { return mLives; }
    // One life less; the run is over below none.
    void LoseLife();
    bool IsOver() const { return mLives < 0; }

    // The day is done: the stage reached on it queues its upgrade kind and shows the upgrade button.
    void DayDone(int day);
    const std::vector<int>& GetQueuedUpgradeKinds() const { return mQueuedUpgradeKinds; }
    // An upgrade kind offered out of turn (the developer keys).
    void QueueUpgradeKind(int kind) { mQueuedUpgradeKinds.push_back(kind); }
    // The first queued upgrade kind, taken off the queue (0: none queued); the upgrade button goes once none is
    // left.
    int TakeQueuedUpgradeKind();

    // The run's end: its money enters the high scores and the end page's texts tell the place it took.
    void EnterScore(int money);
    // The high-score row the money took (-1 before it entered).
    int GetHiScoreRow() const { return mHiScoreRow; }

private:
    CafeWorld& mCafe;
    int mLives = 0;
    std::vector<SurvivalUpgradeStage> mStages;
    std::size_t mStageCursor = 0;
    std::vector<int> mQueuedUpgradeKinds;
    int mHiScoreRow = -1;
};
