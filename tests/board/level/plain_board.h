#pragma once

// A board whose café hooks do as little as a level needs to be loaded and played: steps of a fixed length while
// the level can be played, the board shown at the level's start, every client placed. The board's tests, the
// level fuzz target, the board benchmark and the board's end-to-end program start from it and override what
// they watch.

#include "board/level/kc_board_game.h"

namespace boardtest {

class PlainBoard : public KCBoard_Game {
public:
    // The length of one playable step, in seconds.
    float mStep = 0.01f;

    void OnLevelStart() override { Show(); }
    void OnLevelEnd() override {}
    void OnLevelStopped() override {}
    void LoadLevelData(XmlNode, XmlNode) override {}
    void UnloadLevelData() override {}
    void OnPick(KCPickItem*) override {}
    void OnPicksCancelled() override {}
    void UpdateLevelTime() override
    {
        World().Clock().SetStep(CanPlay() ? mStep : 0.0f);
        mLevelTime += World().Clock().Step();
    }
    void UpdateLevelRules() override {}
    void LoadGameConfig(XmlNode) override {}
    void UnloadGameConfig() override {}
    void CheckGoals() override {}
    void OnSurvivalDayDone() override {}
    bool SpawnClient(const ClientVisitPtr&) override { return true; }
    void OnPause() override {}
    void OnResume() override {}
};

}  // namespace boardtest
