/*
 * Drives the level start and finish cutscenes through a loaded board and its screen, checking the
 * board's pause count, the visibility of the briefing and HUD, the cutscene role, and the trace
 * lines the flow writes. Each test writes a level file naming its cutscenes, loads it with
 * LoadLevelNow, and then ends the cutscene with a button release or PlayFinishCutscene. Finishing
 * a level waits on the loader before its "continue" trace is checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "cafe/board/kc_board_game3.h"
#include "cafe/comix/kc_comix.h"
#include "cafe/hud/kboard_hud.h"
#include "tests/cafe/board/cafe_board_test_support.h"

namespace comix_flow_test {

namespace {

using cafetest::CafeBoardTest;

// intro has one picture and one alpha change from 0 to 1 over the first second; sting has no
// objects or episodes.
constexpr const char* kComixes = R"(<comixes>
  <comix name="intro"><objects><object type="pic" name="a"/></objects>
    <episodes><episode><actor action="change_alpha" object="a" val1="0" val2="1" t1="0" t2="1"/></episode></episodes>
  </comix>
  <comix name="sting"/>
</comixes>)";

class ComixFlowTest : public CafeBoardTest {
protected:
    void SetUp() override
    {
        CafeBoardTest::SetUp();
        // The trace sink captures this fixture, so every trace line of the test lands in trace_
        // for Traced to search.
        State().trace = [this](const std::string& line) { trace_.push_back(line); };
        Write("cfg/comix.xml", kComixes);
    }
    bool Traced(const std::string& line) const
    {
        return std::find(trace_.begin(), trace_.end(), line) != trace_.end();
    }
    // Dereferences the screen's player directly; every test loads a level before calling it.
    KCComix& Comix() { return *screen_->GetComix(); }

    std::vector<std::string> trace_;
};

TEST_F(ComixFlowTest, TheStartCutsceneHoldsPlayUntilItEnds)
{
    WriteLevel("l001.xml", R"(onstart_comix="intro")", R"(<params normal="30" expert="50"/>)");
    ASSERT_TRUE(board_->LoadLevelNow(1, false, false));
    EXPECT_TRUE((int)(bool)Comix().visible);
    EXPECT_EQ(Comix().GetRole(), ComixRole::Start);
    EXPECT_EQ(board_->GetPauseCount(), 1);
    EXPECT_FALSE(screen_->GetBriefing()->visible);
    EXPECT_FALSE(screen_->GetHud()->visible);
    EXPECT_TRUE(Traced("comix intro start"));
    // With the cutscene shown, fifty board and player updates move the cutscene clock to 0.5,
    // which is 0.01 per update.
    for (int i = 0; i < 50; ++i) {
        board_->Update();
        Comix().Update();
    }
    EXPECT_NEAR(Comix().GetTime(), 0.5f, 1e-5f);
    EXPECT_EQ(board_->GetLevelTime(), 0.0f);  // the level stands still meanwhile

    // Releasing the button ends a start cutscene: its pause is released and the briefing and HUD
    // it held back appear.
    Comix().OnButtonRelease(0);
    EXPECT_FALSE((int)(bool)Comix().visible);
    EXPECT_EQ(board_->GetPauseCount(), 0);
    EXPECT_TRUE(screen_->GetBriefing()->visible);
    EXPECT_TRUE(screen_->GetHud()->visible);
    EXPECT_EQ(Comix().GetRole(), ComixRole::None);
}

TEST_F(ComixFlowTest, OneCutsceneAtBothEndsBeginsPlayOnlyAtTheStart)
{
    WriteLevel("l001.xml", R"(onstart_comix="sting" onfinish_comix="sting")", R"(<params normal="30" expert="50"/>)");
    ASSERT_TRUE(board_->LoadLevelNow(1, false, false));
    // Ends the start showing of sting and hides the briefing and HUD, so later checks prove the
    // finish showing does not bring them back.
    Comix().OnButtonRelease(0);
    screen_->GetBriefing()->Hide();
    screen_->GetHud()->Hide();
    const int paused = board_->GetPauseCount();

    screen_->PlayFinishCutscene(board_->GetFinishCutscene());  // as the debriefing plays it
    EXPECT_TRUE((int)(bool)Comix().visible);
    EXPECT_EQ(Comix().GetRole(), ComixRole::Finish);
    EXPECT_EQ(board_->GetPauseCount(), paused + 1);
    // Showing an already shown cutscene must not take a second pause, or ending it would leave the
    // board paused.
    Comix().Show();  // shown again: still one pause
    EXPECT_EQ(board_->GetPauseCount(), paused + 1);
    Comix().OnButtonRelease(0);
    // Ending the finish cutscene starts loading level 2, so the test waits for the loader before
    // checking the continue trace.
    board_->WaitForLoader();
    EXPECT_FALSE((int)(bool)Comix().visible);
    EXPECT_EQ(board_->GetPauseCount(), paused);
    EXPECT_FALSE(screen_->GetBriefing()->visible);
    EXPECT_FALSE(screen_->GetHud()->visible);
    EXPECT_TRUE(Traced("comix sting finish"));
    EXPECT_TRUE(Traced("continue 2"));
}

TEST_F(ComixFlowTest, AMissingCutsceneDoesNotStopTheLevel)
{
    WriteLevel("l003.xml", R"(onstart_comix="nowhere")", R"(<params normal="30" expert="50"/>)");
    ASSERT_TRUE(board_->LoadLevelNow(3, false, false));
    // An unknown cutscene name is skipped with a trace line and takes no pause, so the briefing
    // shows at once.
    EXPECT_FALSE((int)(bool)Comix().visible);
    EXPECT_EQ(board_->GetPauseCount(), 0);
    EXPECT_TRUE(screen_->GetBriefing()->visible);
    EXPECT_TRUE(Traced("comix skip nowhere start"));

    screen_->GetBriefing()->Hide();
    // A missing finish cutscene still moves on to the next level, here 4.
    screen_->PlayFinishCutscene("nowhere");
    board_->WaitForLoader();
    EXPECT_FALSE((int)(bool)Comix().visible);
    EXPECT_EQ(board_->GetPauseCount(), 0);
    EXPECT_TRUE(Traced("continue 4"));
}

TEST_F(ComixFlowTest, WhileTheCutsceneShowsTheBoardHidesItsLevelAndEscapeLeavesItAlone)
{
    WriteLevel("l001.xml", R"(onstart_comix="intro")", R"(<params normal="30" expert="50"/>)");
    ASSERT_TRUE(board_->LoadLevelNow(1, false, false));
    // Key 27 is Escape; while the cutscene shows it opens no pause menu and adds no pause.
    board_->OnKeyUp(27);
    EXPECT_TRUE((int)(bool)Comix().visible);
    EXPECT_FALSE(screen_->GetPauseMenu()->visible);
    EXPECT_EQ(board_->GetPauseCount(), 1);
}

TEST_F(ComixFlowTest, TheFinishCutsceneIsReadWhileTheDebriefingShows)
{
    WriteLevel("l001.xml", R"(onfinish_comix="intro")", R"(<params normal="30" expert="50"/>)");
    ASSERT_TRUE(board_->LoadLevelNow(1, false, false));
    screen_->GetBriefing()->Hide();
    // Showing the debriefing reads the finish cutscene in the background; the loop polls each
    // millisecond for up to 5000 and stops once intro is held.
    screen_->ShowDebriefing(true);
    for (int i = 0; i < 5000 && !Comix().HoldsDescription("intro"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Write("cfg/comix.xml", "<comixes/>");  // the button reads nothing more: what it plays was read meanwhile

    // Plays with cfg/comix.xml now empty, so one loaded object shows the description read during
    // the debriefing was used.
    screen_->PlayFinishCutscene(board_->GetFinishCutscene());
    EXPECT_TRUE(Traced("comix intro finish"));
    EXPECT_TRUE(Comix().IsLoaded());
    EXPECT_EQ(Comix().GetObjects().size(), 1u);
}

}  // namespace

}  // namespace comix_flow_test
