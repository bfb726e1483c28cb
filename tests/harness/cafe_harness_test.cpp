// The headless café harness on the minimal fixture: loading, stepping, clicks reaching the board, the recorded
// sounds and shell, and the trace's plumbing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/items/kc_pick_item.h"
#include "cafe/board/kc_board_game3.h"
#include "cafe/comix/kc_comix.h"
#include "cafe/minigame/kc_mini_game.h"
#include "cafe/screen/cafe_screen.h"
#include "cafe/world/cafe_state.h"
#include "engine/app/engine_random.h"
#include "engine/app/kc_engine.h"
#include "harness/cafe_harness.h"
#include "harness/harness_board.h"
#include "harness/player_cafe_bot.h"
#include "platform/files/paths.h"
#include "tests/harness/cafe_fixture.h"

namespace {

using cafetest::CafeFixture;

TEST(CafeHarnessTest, LoadsTheFixtureLevelWithItsItemsAndStartsPlay)
{
    const std::string here = plat::currentDir();
    {
        CafeFixture fixture;
        CafeHarness harness(fixture.Path(), 7);
        ASSERT_TRUE(harness.IsReady()) << harness.GetError();
        EXPECT_EQ(gKCEngine, &harness.Engine());
        ASSERT_TRUE(harness.Load(2)) << harness.GetError();
        for (const char* name : {"boss", "bonus", "worker01", "table01", "client_place01", "client01", "wash_stand",
                                 "trash_bin"})
            EXPECT_NE(harness.Item(name), nullptr) << name;
        EXPECT_EQ(harness.Item("nothing"), nullptr);
        EXPECT_EQ(harness.Board().GetLevel(), 2);
        EXPECT_TRUE(harness.Board().IsPlaying());
        EXPECT_EQ(harness.Events("level 2 loaded").size(), 1u);

        // Every step of play is 10 ms of level time: nothing holds the board still.
        harness.RunUntil([] { return false; }, 100);
        EXPECT_EQ(harness.Steps(), 100);
        EXPECT_EQ(harness.PlayableSteps(), 100);
        EXPECT_NEAR(harness.LevelTime(), 1.0f, 0.01f);
        EXPECT_FALSE(harness.LevelEnded());
    }
    // The engine and the content folder were the harness's only while it lived.
    EXPECT_EQ(gKCEngine, nullptr);
    EXPECT_EQ(plat::currentDir(), here);
}

TEST(CafeHarnessTest, SaysWhatIsMissing)
{
    {
        CafeHarness harness("/nonexistent/cafe", 1);
        EXPECT_FALSE(harness.IsReady());
        EXPECT_NE(harness.GetError().find("/nonexistent/cafe"), std::string::npos);
        EXPECT_FALSE(harness.Load(2));
    }
    {
        CafeFixture fixture;
        fixture.Write("cfg/cfg.xml", "<nothing/>");
        CafeHarness harness(fixture.Path(), 1);
        EXPECT_FALSE(harness.IsReady());
        EXPECT_NE(harness.GetError().find("cfg/cfg.xml"), std::string::npos);
    }
    {
        CafeFixture fixture;
        CafeHarness harness(fixture.Path(), 1);
        ASSERT_TRUE(harness.IsReady());
        EXPECT_FALSE(harness.Load(9));
        EXPECT_NE(harness.GetError().find("cfg/l009.xml"), std::string::npos);
        // Another level still loads afterwards.
        EXPECT_TRUE(harness.Load(2)) << harness.GetError();
    }
}

TEST(CafeHarnessTest, ClicksByNameAndByPointReachTheBoardsPickQueue)
{
    CafeFixture fixture;
    CafeHarness harness(fixture.Path(), 1);
    ASSERT_TRUE(harness.Load(2)) << harness.GetError();
    auto& board = harness.Board();

    harness.Pick("client_place01");
    harness.Pick("nothing");
    ASSERT_EQ(board.GetPickQueue().size(), 1u);
    EXPECT_EQ(board.GetPickQueue().front()->GetName(), "client_place01");
    // The board's click sound is heard by name, with or without sound files.
    EXPECT_EQ(harness.Sounds(), (std::vector<std::string>{"click"}));

    // (300, 370) lies in table01's region; (10, 10) in none.
    harness.Click(300, 370);
    harness.Click(10, 10);
    ASSERT_EQ(board.GetPickQueue().size(), 2u);
    EXPECT_EQ(board.GetPickQueue().back()->GetName(), "table01");
    harness.Cancel();
    EXPECT_TRUE(board.GetPickQueue().empty());

    EXPECT_EQ(harness.Events("pick"),
              (std::vector<std::string>{"pick client_place01", "pick nothing (no such clickable item)"}));
    // A place by name is clicked at the middle of its region; a point on no place reaches the board and does
    // nothing.
    EXPECT_EQ(harness.Events("click"), (std::vector<std::string>{"click 500 347 on client_place01",
                                                                 "click 300 370 on table01", "click 10 10 on board"}));
    EXPECT_EQ(harness.Events("cancel").size(), 1u);
}

// Clicks on screen pass the dialogs over the board as the mouse's would: the HUD's panels let them through to the
// board, a disabled piece swallows them, and what is not on screen cannot be pressed.
TEST(CafeHarnessTest, ClicksOnScreenGoThroughTheDialogsOverTheBoard)
{
    CafeFixture fixture;
    CafeHarness harness(fixture.Path(), 1);
    ASSERT_TRUE(harness.Load(2)) << harness.GetError();
    auto& board = harness.Board();
    KCMiniGame* row = harness.Screen().GetMiniGame();

    harness.Click(300, 370);
    ASSERT_EQ(board.GetPickQueue().size(), 1u);
    EXPECT_EQ(board.GetPickQueue().front()->GetName(), "table01");

    EXPECT_FALSE(harness.Press("tutorial9"));
    EXPECT_FALSE(harness.ClickPiece(1));
    // A piece not to be clicked, at rest at the row's left end (300 px a second).
    ASSERT_TRUE(row->AddPieceOfType(0, false, false));
    harness.RunUntil([] { return false; }, 400);
    EXPECT_TRUE(harness.ClickPiece(1));
    EXPECT_EQ(row->GetPieceCount(), 1);
    row->EnablePiece(1);
    EXPECT_TRUE(harness.ClickPiece(1));
    EXPECT_EQ(row->GetPieceCount(), 0);

    EXPECT_EQ(harness.Events("press"), (std::vector<std::string>{"press tutorial9 (nothing of the name on screen)"}));
    EXPECT_EQ(harness.Events("piece"), (std::vector<std::string>{"piece 1 (no such piece on screen)", "piece 1",
                                                                 "piece 1"}));
    EXPECT_EQ(harness.Events("click"), (std::vector<std::string>{"click 300 370 on table01", "click 42 740 on -",
                                                                 "click 42 740 on tray01"}));
}

// A start cutscene is skipped by its button as the level loads, so that play begins; a watched one plays its
// episodes to their end in cutscene time while the level stands still, and its button ends it.
TEST(CafeHarnessTest, CutscenesAreSkippedOrWatchedToTheirEnd)
{
    CafeFixture fixture;
    fixture.AddCutscenes();
    {
        CafeHarness harness(fixture.Path(), 1);
        ASSERT_TRUE(harness.Load(2)) << harness.GetError();
        EXPECT_FALSE(harness.Screen().GetComix()->visible);
        EXPECT_TRUE(harness.Board().IsPlaying());
        harness.RunUntil([] { return false; }, 10);
        EXPECT_NEAR(harness.LevelTime(), 0.1f, 0.001f);
        EXPECT_EQ(harness.Events("comix opening at 0.00: ended by its button").size(), 1u) << harness.TraceText();
    }
    CafeHarness harness(fixture.Path(), 1);
    harness.WatchCutscene("opening");
    ASSERT_TRUE(harness.Load(2)) << harness.GetError();
    const KCComix& comix = *harness.Screen().GetComix();
    ASSERT_TRUE(comix.visible);
    EXPECT_TRUE(harness.RunCutscene(500));
    // The first episode ends after 0.5 + 0.2 s, the second 0.3 s after it began.
    EXPECT_EQ(comix.GetCurrentEpisode(), 2);
    EXPECT_NEAR(comix.GetTime(), 1.02f, 0.015f);
    EXPECT_EQ(harness.LevelTime(), 0.0f);
    const std::vector<std::string> played = harness.Events("comix opening at");
    ASSERT_EQ(played.size(), 3u) << harness.TraceText();
    EXPECT_EQ(played[0], "comix opening at 0.00: episode 0");
    EXPECT_EQ(played[1].substr(0, 20), "comix opening at 0.7");
    EXPECT_EQ(played[1].substr(played[1].size() - 11), ": episode 1");
    EXPECT_EQ(played[2].substr(played[2].size() - 8), ": played");
    EXPECT_TRUE(harness.EndCutscene());
    EXPECT_FALSE(comix.visible);
    EXPECT_TRUE(harness.Screen().GetBriefing()->visible);  // the level's play begins
    EXPECT_FALSE(harness.RunCutscene(10));
    EXPECT_FALSE(harness.EndCutscene());
    EXPECT_EQ(harness.Events("no cutscene").size(), 2u);

    // One that waits longer than it may is cut short and says so.
    harness.Screen().PlayFinishCutscene("endless");
    EXPECT_FALSE(harness.RunCutscene(200));
    EXPECT_EQ(harness.Events("comix endless at 2.00: still playing after 200 steps").size(), 1u);
}

TEST(CafeHarnessTest, AScriptClicksBeforeTheUpdateOfItsStep)
{
    CafeFixture fixture;
    CafeHarness harness(fixture.Path(), 1);
    ASSERT_TRUE(harness.Load(2)) << harness.GetError();
    CafeScript script;
    ASSERT_TRUE(script.Parse("0 pick table01\n5 pick client_place01\n5 cancel\nanswer upgrade 1\n", nullptr));
    harness.RunScript(script, 10);
    EXPECT_EQ(harness.Steps(), 10);
    // Each line carries the update it was made before and the level time then.
    const std::vector<std::string>& trace = harness.Trace();
    std::vector<std::string> clicks;
    for (const std::string& line : trace) {
        if (line.find("pick ") != std::string::npos || line.find("cancel") != std::string::npos)
            clicks.push_back(line);
    }
    ASSERT_EQ(clicks.size(), 3u) << harness.TraceText();
    EXPECT_EQ(clicks[0], "     0     0.00 pick table01");
    EXPECT_EQ(clicks[1], "     5     0.05 pick client_place01");
    EXPECT_EQ(clicks[2], "     5     0.05 cancel");
    EXPECT_EQ(harness.Shell().answers.at("upgrade"), 1);
    EXPECT_EQ(harness.Shell().AskConfirm("upgrade"), 1);
    EXPECT_EQ(harness.Shell().AskConfirm("other"), 0);
    EXPECT_EQ(harness.Events("shell ask"), (std::vector<std::string>{"shell ask upgrade -> 1", "shell ask other -> 0"}));
}

TEST(CafeHarnessTest, TheRandomNumbersOfPlayComeFromTheSeededSource)
{
    auto draws = [](std::uint32_t seed) {
        CafeFixture fixture;
        CafeHarness harness(fixture.Path(), seed);
        std::vector<int> numbers;
        for (int i = 0; i < 8; ++i)
            numbers.push_back(EngineRandom());
        for (int number : numbers)
            EXPECT_LE(number, kEngineRandomMax);
        EXPECT_EQ(harness.Random().Draws(), 8u);
        return numbers;
    };
    EXPECT_EQ(draws(42), draws(42));
    EXPECT_NE(draws(42), draws(43));
}

TEST(CafeHarnessTest, TheSameSeedAndScriptGiveTheSameTrace)
{
    auto play = [](std::uint32_t seed) {
        CafeFixture fixture;
        CafeHarness harness(fixture.Path(), seed);
        EXPECT_TRUE(harness.Load(2)) << harness.GetError();
        CafeScript script;
        EXPECT_TRUE(script.Parse("0 pick client_place01\n0 pick table01\n400 pick table01\n"
                                 "400 pick client_place01\n",
                                 nullptr));
        harness.RunScript(script, 1500);
        return harness.TraceText();
    };
    const std::string first = play(5);
    EXPECT_EQ(play(5), first);
}

// A run that keeps no trace (a quiet cafe_sim, the benchmark) plays the same day step for step, and the café is
// given no listener to format its events for, not even after the level's load rebuilds its state.
TEST(CafeHarnessTest, ATraceNotKeptIsNotMadeAndPlayGoesOnAsWithIt)
{
    const auto play = [](bool keep) {
        CafeFixture fixture;
        CafeHarness harness(fixture.Path(), 5);
        harness.KeepTrace(keep);
        EXPECT_TRUE(harness.Load(1)) << harness.GetError();
        PlayerCafeBot bot(PlayerStyle::Skilled(), 5);
        std::vector<std::string> steps;
        for (int i = 0; i < 60000 && !harness.LevelEnded(); ++i) {
            harness.RunBot(bot, 1);
            EXPECT_EQ(static_cast<bool>(harness.Board().GetState().trace), keep) << "step " << i;
            steps.push_back(std::to_string(harness.Steps()) + " " + std::to_string(harness.Money()) + " " +
                            std::to_string(harness.LevelTime()) + " " + std::to_string(harness.Sounds().size()) +
                            " " + std::to_string(harness.Shell().results.size()));
        }
        EXPECT_TRUE(harness.LevelEnded());
        EXPECT_EQ(harness.Trace().empty(), !keep);
        return steps;
    };
    const std::vector<std::string> kept = play(true);
    const std::vector<std::string> unkept = play(false);
    ASSERT_EQ(kept.size(), unkept.size());
    for (std::size_t i = 0; i < kept.size(); ++i)
        ASSERT_EQ(kept[i], unkept[i]) << "step " << i;
}

}  // namespace
