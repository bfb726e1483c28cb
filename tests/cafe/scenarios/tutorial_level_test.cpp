// The first day played through its tutorial from a script: a player who does what each step asks once the heroine
// stands idle (picks the place the step unlocks, presses the button of the dialog it shows, clicks the piece it
// enables) and nothing else. One run serves the rush lesson in full; another lets the rush run out at its first
// place, watches the scene reset behind the overlay and then serves the lesson; a third reads each note for 4 s
// before its click, and passes the rush lesson all the same. On the way, clicks the step does not allow are tried
// and must be refused, the trace shows every timed step waiting out its delay, and no two notes are ever up at
// once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "cafe/board/kc_board_game3.h"
#include "cafe/hud/kboard_hud.h"
#include "cafe/items/kc_boss.h"
#include "cafe/minigame/kc_mini_game.h"
#include "cafe/screen/cafe_screen.h"
#include "cafe/tutorial/tutorial_tables.h"
#include "cafe/world/cafe_state.h"
#include "harness/cafe_harness.h"
#include "harness/greedy_cafe_bot.h"
#include "tests/harness/cafe_fixture.h"

namespace {

using cafetest::CafeFixture;

constexpr int kTutorialMaxSteps = 60000;
// How long a newcomer reads a note before doing what it says.
constexpr float kReaderSeconds = 4.0f;
constexpr int kTutorialDayRestSteps = 60000;

// What the player does while the tutorial waits at a step.
const std::map<int, CafeClick>& TutorialScript()
{
    static const std::map<int, CafeClick> script = {
        {2, CafeClick::PickItem("client_place01")},
        {5, CafeClick::PickItem("table01")},
        {6, CafeClick::PickItem("table02")},
        {7, CafeClick::PickItem("table03")},
        {9, CafeClick::PickItem("table01")},
        {10, CafeClick::PickItem("client_place01")},
        {12, CafeClick::PressButton("tutorial9")},
        {13, CafeClick::PickItem("wash_stand")},
        {14, CafeClick::PickItem("table01")},
        {16, CafeClick::PickItem("client_place02")},
        {18, CafeClick::PickItem("table02")},
        {19, CafeClick::PickItem("table03")},
        {20, CafeClick::PickItem("client_place02")},
        {21, CafeClick::PressButton("tutorial17")},
        {22, CafeClick::PressButton("tutorial18")},
        {33, CafeClick::PressButton("tutorial20")},
        {34, CafeClick::PickItem("table01")},
        {35, CafeClick::PickItem("table02")},
        {36, CafeClick::PickItem("table03")},
        {37, CafeClick::PickItem("client_place01")},
        {38, CafeClick::PickItem("client_place02")},
        {39, CafeClick::PickItem("client_place03")},
        {40, CafeClick::PickItem("client_sit_place02")},
        {41, CafeClick::PickItem("client_sit_place01")},
        {44, CafeClick::PressButton("tutorial21b")},
        {47, CafeClick::MiniGamePiece(4)},
        {48, CafeClick::PressButton("tutorial23")},
        {49, CafeClick::PressButton("tutorial24")},
    };
    return script;
}

// Picks the step does not allow, tried once while the tutorial waits there: the board must not queue them.
const std::map<int, std::string>& RefusedPicks()
{
    static const std::map<int, std::string> refused = {
        {2, "table01"}, {5, "client_place01"}, {14, "wash_stand"}, {34, "table02"}, {37, "client_sit_place01"},
    };
    return refused;
}

struct TutorialRun {
    std::vector<std::string> steps;  // "N" or "N alt", in the order applied
    std::map<std::string, float> stepTimes;
    std::vector<std::string> refusals;  // what went wrong with a refused click, if anything
    std::vector<std::string> pieces;    // the mini-game's pieces as they came
    // Where the heroine stood and how the overlay showed while the reset scene waited for its button.
    Plix::Point heroineAtReset{-1, -1};
    float overlayAtReset = -1.0f;
    bool finished = false;
    int mostNotes = 0;  // the most notes up at once (the rush lesson's banner aside)
};

// The player is free to act: the heroine has nothing left to do and no click waits.
bool HeroineIdle(CafeHarness& harness)
{
    const KCBoss* heroine = GetHeroine(harness.Board().World());
    return heroine && heroine->GetTasks().empty() && !heroine->IsBusy() && harness.Board().GetPickQueue().empty();
}

void TryRefusedPick(CafeHarness& harness, const std::string& name, TutorialRun& run)
{
    const int index = harness.Board().GetState().tutorial.GetStepIndex();
    harness.Pick(name);
    if (!harness.Board().GetPickQueue().empty())
        run.refusals.push_back("pick " + name + " at step " + std::to_string(index) + " was queued");
}

// Plays the tutorial of the loaded first day. rushRunsOut: the first time the rush lesson waits at its second
// place, the player waits until the rush has ended. readSeconds: how long the player reads a step's note, once it
// shows and the heroine stands free, before acting on it.
TutorialRun PlayTutorial(CafeHarness& harness, bool rushRunsOut, float readSeconds = 0.0f)
{
    TutorialRun run;
    TutorialController& tutorial = harness.Board().GetState().tutorial;
    const KBoard_Hud* hud = harness.Screen().GetHud();
    int actedAt = -1;
    int shownIndex = -1;
    float readFrom = 0.0f;
    bool wasIdle = false;
    bool waitedOutRush = !rushRunsOut;
    bool pieceRefused = false;
    std::map<int, bool> refusedTried;
    for (int i = 0; i < kTutorialMaxSteps && tutorial.IsRunning(); ++i) {
        const int index = tutorial.GetStepIndex();
        const bool idle = HeroineIdle(harness);
        if (index != shownIndex || (idle && !wasIdle))
            readFrom = harness.LevelTime();
        shownIndex = index;
        wasIdle = idle;
        int notes = 0;
        for (const KCDialog* dialog : hud->GetTutorialDialogs())
            notes += dialog->visible && dialog->GetName() != "tutorial20a";
        run.mostNotes = std::max(run.mostNotes, notes);
        if (index == 44 && run.overlayAtReset < 0.0f) {
            const auto* overlay =
                dynamic_cast<KCCandyWidget*>(harness.Screen().GetHud()->FindNamed("tutor_reset_widget"));
            run.overlayAtReset = overlay && overlay->visible ? overlay->GetAlpha() : 0.0f;
            run.heroineAtReset = GetHeroine(harness.Board().World())->GetPosition();
        }
        if (index != actedAt && idle && harness.LevelTime() >= readFrom + readSeconds) {
            if (auto refused = RefusedPicks().find(index); refused != RefusedPicks().end() && !refusedTried[index]) {
                refusedTried[index] = true;
                TryRefusedPick(harness, refused->second, run);
            }
            if (index == 47 && !pieceRefused) {
                // Only the fourth piece is enabled: a click on the first is swallowed by its disabled button.
                pieceRefused = true;
                const int pieces = harness.Screen().GetMiniGame()->GetPieceCount();
                harness.ClickPiece(1);
                if (harness.Screen().GetMiniGame()->GetPieceCount() != pieces)
                    run.refusals.push_back("the disabled first piece was taken");
            }
            const auto move = TutorialScript().find(index);
            bool ready = move != TutorialScript().end();
            // The rush lesson starts once the last rush has died down; a player who lets the rush run out waits
            // at the lesson's second place until the tutorial moves on by itself.
            if (index == 33)
                ready = ready && harness.Board().Rules().GetRushBonus().count == 0;
            if (index == 35 && !waitedOutRush) {
                ready = false;
                waitedOutRush = true;
                actedAt = index;
            }
            if (ready) {
                bool done = true;
                const CafeClick& click = move->second;
                if (click.kind == CafeClick::Kind::Press)
                    done = harness.Press(click.name);
                else if (click.kind == CafeClick::Kind::Piece)
                    done = harness.ClickPiece(click.x);
                else
                    harness.Apply(click);
                if (done)
                    actedAt = index;
            }
        }
        harness.Step();
        if (tutorial.GetStepIndex() != index)
            actedAt = -1;
    }
    run.finished = !tutorial.IsRunning();
    for (const std::string& event : harness.Events("tutorial step ")) {
        run.steps.push_back(event.substr(14));
    }
    for (const std::string& line : harness.Trace()) {
        const std::size_t at = line.find("tutorial step ");
        if (at != std::string::npos && at == 16)
            run.stepTimes[line.substr(at + 14)] = static_cast<float>(std::atof(line.substr(6, 9).c_str()));
    }
    for (const std::string& event : harness.Events("minigame add "))
        run.pieces.push_back(event.substr(13));
    return run;
}

std::vector<std::string> StepRange(int first, int last)
{
    std::vector<std::string> steps;
    for (int i = first; i <= last; ++i)
        steps.push_back(std::to_string(i));
    return steps;
}

std::vector<std::string> JoinSteps(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The fixture's HUD has every dialog the game's tables show or hide: none of the tutorial's steps is lost on it.
TEST(TutorialLevelTest, TheFixtureHudHasEveryDialogOfTheTables)
{
    CafeFixture fixture;
    CafeHarness harness(fixture.Path(), 1);
    ASSERT_TRUE(harness.IsReady()) << harness.GetError();
    const KBoard_Hud* hud = harness.Screen().GetHud();
    std::vector<const TutorialTable*> tables{&MainTutorialTable()};
    for (int type = 0; type < KCMiniGame::kTypes; ++type) {
        if (const TutorialTable* table = BonusTutorialTable(type))
            tables.push_back(table);
    }
    EXPECT_EQ(tables.size(), 5u);
    for (const TutorialTable* table : tables) {
        for (const TutorialStep& step : table->steps) {
            std::vector<const TutorialStep*> records{&step};
            for (const TutorialStep& alternative : step.alternatives)
                records.push_back(&alternative);
            for (const TutorialStep* record : records) {
                for (const std::string& list : {record->showDialogs, record->hideDialogs}) {
                    for (const std::string& name : SplitTutorialList(list))
                        EXPECT_TRUE(hud->HasTutorialDialog(name)) << name;
                }
            }
        }
    }
}

TEST(TutorialLevelTest, AScriptedPlayerFollowsTheFirstDayFromItsFirstStepToItsEnd)
{
    const struct {
        bool rushRunsOut;
        float readSeconds;
        const char* what;
    } players[] = {{false, 0.0f, "the rush lesson served in one go"},
                   {true, 0.0f, "the rush runs out once"},
                   {false, kReaderSeconds, "every note read before its click"}};
    for (const auto& [rushRunsOut, readSeconds, what] : players) {
        SCOPED_TRACE(what);
        CafeFixture fixture;
        CafeHarness harness(fixture.Path(), 1);
        ASSERT_TRUE(harness.Load(1)) << harness.GetError();
        KBoard_Hud* hud = harness.Screen().GetHud();
        ASSERT_NE(hud, nullptr);
        ASSERT_TRUE(harness.Board().GetState().tutorial.IsRunning());

        const TutorialRun run = PlayTutorial(harness, rushRunsOut, readSeconds);
        ASSERT_TRUE(run.finished) << harness.TraceText();
        EXPECT_EQ(run.mostNotes, 1);

        const std::vector<std::string> expected =
            rushRunsOut
                ? JoinSteps({StepRange(0, 34), {"35 alt"}, StepRange(42, 45), StepRange(34, 41), StepRange(46, 49)})
                : JoinSteps({StepRange(0, 41), StepRange(46, 49)});
        EXPECT_EQ(run.steps, expected) << harness.TraceText();
        EXPECT_TRUE(run.refusals.empty()) << run.refusals.front();
        EXPECT_EQ(harness.Events("tutorial finished").size(), 1u);

        // Each step that waits for the delay of the step before it comes on its time, not a step earlier.
        const struct {
            const char* before;
            const char* after;
            float delay;
        } timed[] = {{"3", "4", 4.0f},   {"16", "17", 4.0f}, {"23", "24", 0.5f}, {"25", "26", 0.5f},
                     {"27", "28", 0.5f}, {"29", "30", 0.5f}, {"31", "32", 0.5f}, {"41", "46", 4.0f}};
        for (const auto& t : timed) {
            SCOPED_TRACE(std::string(t.before) + " -> " + t.after);
            ASSERT_TRUE(run.stepTimes.count(t.before) && run.stepTimes.count(t.after));
            const float waited = run.stepTimes.at(t.after) - run.stepTimes.at(t.before);
            EXPECT_GE(waited, t.delay - 0.001f);
            EXPECT_LE(waited, t.delay + 0.021f);
        }

        // The rush lesson's six deliveries past the start count brought the scripted pieces; the fourth, a happy
        // piece, taken out left three clean pieces side by side: the clean bonus, taught without a bonus
        // tutorial of its own, and the level's clean task done when the run landed on its icon.
        EXPECT_EQ(run.pieces, (std::vector<std::string>{"coin", "clean", "clean", "happy", "clean", "coin"}));
        EXPECT_EQ(harness.Events("minigame click happy").size(), 1u);
        EXPECT_EQ(harness.Events("bonus clean 1").size(), 1u);
        EXPECT_EQ(harness.Screen().GetMiniGame()->GetRowTypes(), (std::vector<int>{0, 0}));
        harness.RunUntil([&] { return harness.Board().GetState().tasks.remaining[2] == 0; }, 500);
        EXPECT_EQ(harness.Board().GetState().tasks.remaining[2], 0);
        EXPECT_TRUE(harness.Board().GetState().tasks.AllDone());

        // Nothing of the tutorial is left on screen.
        for (const KCDialog* dialog : hud->GetTutorialDialogs())
            EXPECT_FALSE(dialog->visible) << dialog->GetName();
        // Behind the overlay, faded in, the scene was reset: the heroine stood at the second counter place.
        if (rushRunsOut) {
            EXPECT_EQ(run.overlayAtReset, 1.0f);
            EXPECT_EQ(run.heroineAtReset.x, 700);
            EXPECT_EQ(run.heroineAtReset.y, 450);
        }
        const auto* overlay = dynamic_cast<KCCandyWidget*>(hud->FindNamed("tutor_reset_widget"));
        ASSERT_NE(overlay, nullptr);
        EXPECT_FALSE(overlay->visible);

        // The day goes on without the tutorial to its end.
        GreedyCafeBot bot;
        EXPECT_TRUE(harness.RunBot(bot, kTutorialDayRestSteps)) << harness.TraceText();
        ASSERT_EQ(harness.Shell().results.size(), 1u);
        EXPECT_EQ(harness.Shell().results[0].level, 1);
    }
}

}  // namespace
