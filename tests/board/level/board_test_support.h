#pragma once

// A board with the café's hooks filled by a recorder, on content written into a scratch folder that is the
// current directory while a test runs.

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "board/items/kc_pick_item.h"
#include "board/level/kc_board_game.h"
#include "tests/board/level/plain_board.h"
#include "tests/framework/pak/pak_test_util.h"
#include "tests/support/temp_dir.h"

namespace boardtest {

// Every hook call is written to the trace; the playable steps are 10 ms each.
class TestBoard : public PlainBoard {
public:
    using KCBoard_Game::AdvanceSurvivalDay;
    using KCBoard_Game::LoadLevel;

    std::vector<std::string> trace;
    std::vector<ClientVisitPtr> spawned;
    bool acceptClients = true;
    bool levelOver = false;
    int checkGoals = 0;
    int playableSteps = 0;

    bool IsLevelOver() override { return levelOver; }
    void ShowLevelResult() override { trace.push_back("ShowLevelResult@" + std::to_string(playableSteps)); }
    void OnLevelStart() override
    {
        trace.push_back("OnLevelStart");
        PlainBoard::OnLevelStart();
    }
    void OnLevelEnd() override { trace.push_back("OnLevelEnd@" + std::to_string(playableSteps)); }
    void OnLevelStopped() override { trace.push_back("OnLevelStopped"); }
    // The level the board names as each load starts, and its mode.
    std::vector<std::string> loadStarts;
    void OnLevelLoadStarting() override
    {
        loadStarts.push_back(std::to_string(GetLevel()) + (IsSurvival() ? " survival" : ""));
    }
    void LoadLevelData(XmlNode, XmlNode) override { trace.push_back("LoadLevelData"); }
    // The threads the level data was unloaded on, one entry a call.
    std::vector<std::thread::id> unloadThreads;
    void UnloadLevelData() override { unloadThreads.push_back(std::this_thread::get_id()); }
    void OnPick(KCPickItem* item) override { trace.push_back("OnPick " + item->GetName()); }
    void OnPicksCancelled() override { trace.push_back("OnPicksCancelled"); }
    void UpdateLevelTime() override
    {
        if (CanPlay())
            ++playableSteps;
        PlainBoard::UpdateLevelTime();
    }
    void LoadGameConfig(XmlNode) override { trace.push_back("LoadGameConfig"); }
    void CheckGoals() override { ++checkGoals; }
    void OnSurvivalDayDone() override { trace.push_back("OnSurvivalDayDone " + std::to_string(GetDay())); }
    bool SpawnClient(const ClientVisitPtr& visit) override
    {
        if (acceptClients)
            spawned.push_back(visit);
        return acceptClients;
    }
    void OnPause() override { trace.push_back("OnPause"); }
    void OnResume() override { trace.push_back("OnResume"); }
    void OnLevelLoadFailed() override { trace.push_back("OnLevelLoadFailed"); }
};

// A scratch content folder as the current directory; the previous one comes back afterwards.
class ContentFolder {
public:
    void Write(const std::string& relative, const std::string& text) const { dir_.write(relative, text); }

private:
    testing_support::TempDir dir_;
    pak_test::CurrentDir here_{dir_.path()};
};

}  // namespace boardtest
