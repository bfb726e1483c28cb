// Survival on the fixture's café 1: clients arrive without end at times the seeded generator draws; nobody
// serves them, so every client leaves unhappy and costs a life, and the fourth ends the day.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cafe/board/kc_board_game3.h"
#include "cafe/hud/kboard_hud.h"
#include "cafe/screen/cafe_screen.h"
#include "cafe/world/cafe_state.h"
#include "harness/cafe_harness.h"
#include "tests/harness/cafe_fixture.h"

namespace {

using cafetest::CafeFixture;

// Step cap for the whole survival day; if the day has not ended by then, the run's `ended` stays
// false.
constexpr int kSurvivalSteps = 60000;

// What one seeded survival day recorded, kept after its harness and fixture are gone so two runs
// can be compared.
struct SurvivalRun {
    // The rules' lives: the starting count, then each new value as it changed, so neighbouring
    // entries always differ.
    std::vector<int> lives;
    // What the HUD showed.
    std::vector<int> livesShown;
    // The harness step count at which each "client_spawn" sound was noticed.
    std::vector<int> arrivals;
    std::string trace;
    RecordingCafeShell shell;
    bool ended = false;
};

// Plays café 1 unserved until the day ends or the cap is reached, sampling lives, the HUD and new
// sounds in the predicate that RunUntil asks before each step.
SurvivalRun PlaySurvival(std::uint32_t seed, int hiScoreRow)
{
    SurvivalRun run;
    CafeFixture fixture;
    CafeHarness harness(fixture.Path(), seed);
    harness.Shell().hiScoreRow = hiScoreRow;
    EXPECT_TRUE(harness.Load(1, true)) << harness.GetError();
    auto& board = harness.Board();
    run.lives.push_back(board.Rules().GetLives());
    KBoard_Hud* hud = harness.Screen().GetHud();
    EXPECT_NE(hud, nullptr);
    if (hud)
        run.livesShown.push_back(hud->GetLivesShown());
    // Index of the first sound not yet examined, so each spawn is counted once even when one step
    // brings several sounds.
    std::size_t sounds = 0;
    run.ended = harness.RunUntil(
        [&] {
            // Only a change is recorded: the usual run gives 3, 2, 1, 0, then a value below 0 once
            // the fourth client leaves.
            if (board.Rules().GetLives() != run.lives.back())
                run.lives.push_back(board.Rules().GetLives());
            if (hud && hud->GetLivesShown() != run.livesShown.back())
                run.livesShown.push_back(hud->GetLivesShown());
            for (; sounds < harness.Sounds().size(); ++sounds) {
                if (harness.Sounds()[sounds] == "client_spawn")
                    run.arrivals.push_back(harness.Steps());
            }
            return harness.LevelEnded();
        },
        kSurvivalSteps);
    run.trace = harness.TraceText();
    run.shell = harness.Shell();
    run.shell.listener = {};
    return run;
}

TEST(SurvivalTest, TheFourthUnhappyClientEndsTheDayAndTheMoneyGoesToTheHighScores)
{
    const struct {
        int row;
        const char* screen;
    } rows[] = {{0, "hiscores"}, {14, "hiscores"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.screen);
        const SurvivalRun run = PlaySurvival(3, row.row);
        ASSERT_TRUE(run.ended) << run.trace;
        ASSERT_GE(run.lives.size(), 4u) << run.trace;
        EXPECT_EQ(std::vector<int>(run.lives.begin(), run.lives.begin() + 4), (std::vector<int>{3, 2, 1, 0}));
        EXPECT_LT(run.lives.back(), 0);
        ASSERT_GE(run.livesShown.size(), 4u) << run.trace;
        EXPECT_EQ(std::vector<int>(run.livesShown.begin(), run.livesShown.begin() + 4),
                  (std::vector<int>{3, 2, 1, 0}));
        // A fifth client may have come in before the fourth left.
        EXPECT_GE(run.arrivals.size(), 4u) << run.trace;
        EXPECT_TRUE(run.shell.results.empty());
        // The day's money goes to the high scores; with nobody served it is 0.
        EXPECT_EQ(run.shell.hiScores, (std::vector<int>{0}));
        ASSERT_FALSE(run.shell.screens.empty());
        EXPECT_EQ(run.shell.screens.back(), row.screen);
    }
}

TEST(SurvivalTest, TheSeedDecidesWhenClientsArrive)
{
    const SurvivalRun first = PlaySurvival(3, 0);
    const SurvivalRun again = PlaySurvival(3, 0);
    const SurvivalRun other = PlaySurvival(4, 0);
    EXPECT_EQ(again.trace, first.trace);
    EXPECT_EQ(again.arrivals, first.arrivals);
    // Only the seed changed, so the arrival steps must differ.
    EXPECT_NE(other.arrivals, first.arrivals);
}

}  // namespace
