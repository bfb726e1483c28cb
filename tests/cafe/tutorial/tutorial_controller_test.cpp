#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cafe/tutorial/tutorial_callbacks.h"
#include "cafe/tutorial/tutorial_controller.h"
#include "cafe/tutorial/tutorial_tables.h"
#include "engine/app/dev_settings.h"
#include "engine/app/engine_log.h"
#include "framework/app/app_data_dir.h"
#include "tests/cafe/tutorial/tutorial_test_support.h"
#include "tests/support/temp_dir.h"

namespace tutorialtest {
namespace {

using enum TutorialKey;
using enum TutorialAction;

constexpr TutorialAction kAllActions[] = {PatienceFalls, TidinessRecovers, TidinessFalls, WorkProgresses,
                                          ClientsArrive, MiniGame, Everything};

std::string AllowedActions(const TutorialController& tutorial)
{
    std::string allowed;
    for (TutorialAction action : kAllActions)
        allowed += tutorial.IsActionAllowed(action) ? '1' : '0';
    return allowed;
}

using ControllerTest = TutorialTest;

// Without a running table everything is allowed, whatever the lock sets still hold; the scripted values run dry.
TEST_F(ControllerTest, WithoutATableEverythingIsAllowed)
{
    const TutorialTable locking{{TutorialStep(Delay).LockActions({Everything, PatienceFalls}).LockObjects("table01"),
                                 TutorialStep(ClientPaid)},
                                {3}};
    const struct {
        const char* name;
        void (*leave)(TutorialController&);
    } cases[] = {
        {"never started", [](TutorialController&) {}},
        {"finished", [](TutorialController& t) { t.Finish(); }},
        {"stopped", [](TutorialController& t) { t.Stop(); }},
        {"skipped", [](TutorialController& t) { t.Skip(); }},
        {"level 2", [](TutorialController& t) { t.Start(2); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) != "never started") {
            tutorial().Run(&locking);
            ASSERT_EQ(AllowedActions(tutorial()), "0000000");
        }
        c.leave(tutorial());
        EXPECT_FALSE(tutorial().IsRunning());
        EXPECT_EQ(AllowedActions(tutorial()), "1111111");
        EXPECT_TRUE(tutorial().IsObjectAllowed("table01"));
        EXPECT_EQ(tutorial().NextScriptedValue(), -1);
    }
}

// Locks add up and unlocks take away, in that order within a step; 7 locks every id but is asked on its own.
TEST_F(ControllerTest, LocksAndUnlocksOfActionsAndObjects)
{
    const TutorialTable table{{
        TutorialStep(Delay).LockActions({PatienceFalls, ClientsArrive}).LockObjects("table01;;table02;"),
        TutorialStep(ClientPaid).LockActions({Everything}).UnlockObjects("table02"),
        TutorialStep(ClientPaid).LockActions({MiniGame}).UnlockActions({Everything, PatienceFalls, MiniGame})
            .LockObjects("wash_stand").UnlockObjects("wash_stand;table01"),
        TutorialStep(ClientPaid),
    }};
    tutorial().Run(&table);
    EXPECT_EQ(AllowedActions(tutorial()), "0111011");
    EXPECT_FALSE(tutorial().IsObjectAllowed("table01"));
    EXPECT_FALSE(tutorial().IsObjectAllowed("table02"));
    EXPECT_TRUE(tutorial().IsObjectAllowed(""));
    EXPECT_TRUE(tutorial().IsObjectAllowed("table03"));

    tutorial().ApplyRule(ClientPaid);
    EXPECT_EQ(AllowedActions(tutorial()), "0000000");
    EXPECT_TRUE(tutorial().IsObjectAllowed("table02"));

    tutorial().ApplyRule(ClientPaid);
    EXPECT_EQ(AllowedActions(tutorial()), "1111011");
    EXPECT_TRUE(tutorial().IsObjectAllowed("table01"));
    EXPECT_TRUE(tutorial().IsObjectAllowed("wash_stand"));
}

// A step fires on its own key only; each step moves to its next index (or the following one); the last one
// finishes the table: every piece clickable, the skip panel hidden.
TEST_F(ControllerTest, StepsFireOnTheirKeysAndFollowTheirNextIndex)
{
    const TutorialTable table{{
        TutorialStep(Delay),
        TutorialStep(ClientPaid),
        TutorialStep(PickPassed).NextStep(4),
        TutorialStep(TrayUsed).ShowDialogs("tutorial3"),
        TutorialStep(DialogButton).EnablePiece(2),
    }};
    hud.skipPanel = true;
    tutorial().Run(&table);
    EXPECT_EQ(tutorial().GetStepIndex(), 1);
    for (TutorialKey key : {PickPassed, ClientPlaced, DialogButton, FadeInEnded})
        tutorial().ApplyRule(key);
    Tick(10);
    EXPECT_EQ(tutorial().GetStepIndex(), 1);

    tutorial().ApplyRule(ClientPaid);
    EXPECT_EQ(tutorial().GetStepIndex(), 2);
    tutorial().ApplyRule(PickPassed);
    EXPECT_EQ(tutorial().GetStepIndex(), 4);
    tutorial().ApplyRule(TrayUsed);
    EXPECT_EQ(tutorial().GetStepIndex(), 4);
    EXPECT_FALSE(hud.Shows("tutorial3"));
    EXPECT_TRUE(tutorial().IsRunning());

    tutorial().ApplyRule(DialogButton);
    EXPECT_FALSE(tutorial().IsRunning());
    EXPECT_EQ(miniGame.calls, (std::vector<std::string>{"enable 2", "enable all"}));
    EXPECT_FALSE(hud.skipPanel);
    EXPECT_TRUE(Traced("tutorial key 3"));
    EXPECT_TRUE(Traced("tutorial step 2"));
    EXPECT_FALSE(Traced("tutorial step 3"));
    EXPECT_EQ(trace.back(), "tutorial finished");
}

// A key-0 step waits for the delay of the step before it, whatever keys fire meanwhile; then the first rule of any
// key fires it: another key, or the tutorial's own key 0 in the very update the delay runs out. The delay is
// game time and is not held by a lock of everything.
TEST_F(ControllerTest, AKeyZeroStepFiresOnceTheDelayHasRunOut)
{
    const TutorialTable table{{
        TutorialStep(Delay),
        TutorialStep(OrderDecided).Delay(0.5f).LockActions({Everything}),
        TutorialStep(Delay).ShowDialogs("tutorial3"),
        TutorialStep(ClientPaid),
    }};
    for (const bool byOtherKey : {false, true}) {
        SCOPED_TRACE(byOtherKey ? "another key" : "the update's own key 0");
        tutorial().Run(&table);
        Tick(7);
        tutorial().ApplyRule(OrderDecided);
        ASSERT_EQ(tutorial().GetStepIndex(), 2);
        int updates = 0;
        while (tutorial().GetStepIndex() == 2 && updates < 100) {
            // Other keys on the clock of the last update, which the delay outlasted.
            tutorial().ApplyRule(TrayUsed);
            ASSERT_EQ(tutorial().GetStepIndex(), 2);
            if (byOtherKey) {
                board.Clock().Advance();
                tutorial().ApplyRule(ClientPlaced);
            } else {
                Tick();
            }
            ++updates;
        }
        // 0.5 s of 10 ms updates; the clock adds up in single precision, so one more may be needed.
        EXPECT_GE(updates, 50);
        EXPECT_LE(updates, 51);
        EXPECT_TRUE(hud.Shows("tutorial3"));
        hud.shown.clear();
    }
}

// Alternatives are tried in order when the step's own key does not match; a key-0 alternative waits for the
// delay too. The log names the step and marks an alternative.
TEST_F(ControllerTest, AlternativesBranchAndTheLogNamesTheStep)
{
    testing_support::TempDir data;
    const std::string savedData = Plix::GetAppDataDir();
    Plix::SetAppDataDir(data.path() + "/");
    DebugSettings::Get()->Master = true;

    const TutorialTable table{{
        TutorialStep(ClientPlaced).Delay(1.0f),
        TutorialStep(PickPassed)
            .ShowDialogs("tutorial4")
            .AddAlternative(TutorialStep(RushEnded).HideDialogs("tutorial1").NextStep(4))
            .AddAlternative(TutorialStep(Delay).ShowDialogs("tutorial5").NextStep(3))
            .AddAlternative(TutorialStep(RushEnded).ShowDialogs("tutorial6")),
        TutorialStep(DialogButton),
        TutorialStep(DialogButton),
        TutorialStep(DialogButton),
    }};
    const struct {
        const char* name;
        TutorialKey key;
        int updatesFirst;
        int next;
        const char* shown;
        const char* log;
    } cases[] = {
        {"own key", PickPassed, 0, 2, "tutorial4", "ApplyRule: 1\n"},
        {"first matching alternative", RushEnded, 0, 4, "", "ApplyRule: 1(alt)\n"},
        {"key-0 alternative after the delay", ClientPaid, 105, 3, "tutorial5", "ApplyRule: 1(alt)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hud.shown = {"tutorial1"};
        tutorial().Run(&table);
        tutorial().ApplyRule(ClientPlaced);
        ASSERT_EQ(tutorial().GetStepIndex(), 1);
        tutorial().ApplyRule(ClientPaid);
        ASSERT_EQ(tutorial().GetStepIndex(), 1) << "the key-0 alternative waits for the delay";
        for (int i = 0; i < c.updatesFirst; ++i)
            board.Clock().Advance();
        std::filesystem::remove(data.file("casual.log"));
        tutorial().ApplyRule(c.key);
        EXPECT_EQ(tutorial().GetStepIndex(), c.next);
        EXPECT_EQ(hud.Shows("tutorial4"), std::string(c.shown) == "tutorial4");
        EXPECT_EQ(hud.Shows("tutorial5"), std::string(c.shown) == "tutorial5");
        EXPECT_FALSE(hud.Shows("tutorial6"));
        EXPECT_EQ(hud.Shows("tutorial1"), c.next != 4);
        EXPECT_EQ(testing_support::readWholeFile(data.file("casual.log")), c.log);
    }

    DebugSettings::Get()->Master = false;
    Plix::SetAppDataDir(savedData);
}

// A key that a step's callback fires is taken after that step, against the step that follows: the step itself
// is not applied twice.
TEST_F(ControllerTest, AKeyFiredWhileAStepIsAppliedWaitsForIt)
{
    int calls = 0;
    const TutorialTable table{{
        TutorialStep(Delay).Callback([&calls](TutorialController& t) {
            ++calls;
            t.ApplyRule(ClientPaid);
        }),
        TutorialStep(ClientPaid).ShowDialogs("tutorial2"),
        TutorialStep(DialogButton),
    }};
    tutorial().Run(&table);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(tutorial().GetStepIndex(), 2);
    EXPECT_TRUE(hud.Shows("tutorial2"));
}

// The scripted piece types of the main table, in order, then -1; the scene reset starts them again.
TEST_F(ControllerTest, ScriptedValuesRunInOrderThenDry)
{
    tutorial().Start(1);
    std::vector<int> values;
    for (int i = 0; i < 7; ++i)
        values.push_back(tutorial().NextScriptedValue());
    EXPECT_EQ(values, (std::vector<int>{0, 2, 2, 1, 2, 0, -1}));
    TutorialResetScene(tutorial());
    EXPECT_EQ(tutorial().NextScriptedValue(), 0);
    EXPECT_EQ(miniGame.calls, (std::vector<std::string>{"reset"}));

    tutorial().Run(BonusTutorialTable(0));
    EXPECT_EQ(tutorial().NextScriptedValue(), -1);
}

// The overlay fades in over a second (key 12 at its end), then out (key 13, then it is invisible); the fades go
// by the frame time and run without a table too.
TEST_F(ControllerTest, TheOverlayFadesInAndOutWithKeys12And13)
{
    const TutorialTable table{{
        TutorialStep(Delay).Callback(TutorialShowOverlay),
        TutorialStep(FadeInEnded).Callback(TutorialHideOverlay),
        TutorialStep(FadeOutEnded).ShowDialogs("tutorial21b"),
    }};
    tutorial().Run(&table);
    EXPECT_TRUE(hud.overlay.visible);
    EXPECT_EQ(hud.overlay.GetAlpha(), 0.0f);
    Tick(51);
    EXPECT_NEAR(hud.overlay.GetAlpha(), 0.5f, 0.001f);
    EXPECT_EQ(tutorial().GetStepIndex(), 1);
    const int fadeIn = 51 + TickUntilStepChanges();
    EXPECT_GE(fadeIn, 100);
    EXPECT_LE(fadeIn, 101);
    EXPECT_TRUE(tutorial().IsFadingOut());
    EXPECT_EQ(hud.overlay.GetAlpha(), 1.0f);

    // The fade-out took its first step in the update the fade-in ended.
    Tick(25);
    EXPECT_NEAR(hud.overlay.GetAlpha(), 0.75f, 0.001f);
    EXPECT_TRUE(hud.overlay.visible);
    const int fadeOut = 1 + 25 + TickUntilStepChanges();
    EXPECT_GE(fadeOut, 100);
    EXPECT_LE(fadeOut, 101);
    EXPECT_FALSE(tutorial().IsRunning());
    EXPECT_FALSE(hud.overlay.visible);
    EXPECT_TRUE(hud.Shows("tutorial21b"));

    trace.clear();
    TutorialShowOverlay(tutorial());
    board.Clock().SetStep(0.0f);
    Tick(500);
    EXPECT_TRUE(tutorial().IsFadingIn()) << "a board that does not play holds the fade";
    board.Clock().SetStep(0.25f);
    Tick(4);
    EXPECT_FALSE(tutorial().IsFadingIn());
    EXPECT_TRUE(Traced("tutorial key 12"));
}

// Skipping ends the tutorial at once and takes away all it shows, the overlay and its fades included.
TEST_F(ControllerTest, SkipEndsTheTutorialAndHidesWhatItShowed)
{
    tutorial().Start(1);
    tutorial().ApplyRule(ClientPlaced);
    TutorialShowOverlay(tutorial());
    hud.shown.insert("tutorial9");
    ASSERT_TRUE(hud.skipPanel);
    ASSERT_FALSE(tutorial().IsActionAllowed(ClientsArrive));

    tutorial().Skip();
    EXPECT_FALSE(tutorial().IsRunning());
    EXPECT_TRUE(tutorial().IsActionAllowed(ClientsArrive));
    EXPECT_TRUE(hud.shown.empty());
    EXPECT_FALSE(hud.skipPanel);
    EXPECT_FALSE(hud.overlay.visible);
    EXPECT_FALSE(tutorial().IsFadingIn());
    EXPECT_EQ(miniGame.calls, (std::vector<std::string>{"enable all"}));
    Tick(200);
    EXPECT_FALSE(Traced("tutorial key 12"));
}

// Level 1 runs the main table and shows the skip panel; other levels run none; the developer switch stops both.
TEST_F(ControllerTest, OnlyLevelOneRunsTheMainTable)
{
    const struct {
        int level;
        bool noTutorial;
        bool runs;
    } cases[] = {{1, false, true}, {2, false, false}, {0, false, false}, {1, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        DebugSettings::Get()->NoTutorial = c.noTutorial;
        tutorial().Start(c.level);
        DebugSettings::Get()->NoTutorial = false;
        EXPECT_EQ(tutorial().IsRunning(), c.runs);
        EXPECT_EQ(hud.skipPanel, c.runs);
        EXPECT_EQ(tutorial().GetTable(), c.runs ? &MainTutorialTable() : nullptr);
        EXPECT_EQ(tutorial().IsActionAllowed(PatienceFalls), !c.runs) << "step 0 applied at once";
    }
}

// A bonus tutorial stops all action under its dialog until the dialog's button; it replaces the main table.
// The clean bonus has none, and one whose dialog the HUD lacks does not start: nothing could end its lock.
TEST_F(ControllerTest, ABonusTutorialLocksEverythingUntilItsButton)
{
    tutorial().Start(1);
    tutorial().StartBonusTutorial(2);
    tutorial().StartBonusTutorial(5);
    tutorial().StartBonusTutorial(-1);
    EXPECT_EQ(tutorial().GetTable(), &MainTutorialTable());

    hud.dialogs = {"tutorial_bonus_coin", "tutorial_bonus_speed"};
    tutorial().StartBonusTutorial(1);
    EXPECT_EQ(tutorial().GetTable(), &MainTutorialTable()) << "no dialog for the happy bonus";

    tutorial().StartBonusTutorial(3);
    EXPECT_EQ(tutorial().GetTable(), BonusTutorialTable(3));
    EXPECT_TRUE(hud.Shows("tutorial_bonus_speed"));
    EXPECT_EQ(AllowedActions(tutorial()), "0000000");
    EXPECT_TRUE(tutorial().IsObjectAllowed("table01")) << "the main table's locks went with it";
    Tick(500);
    tutorial().ApplyRule(BonusApplied);
    EXPECT_EQ(AllowedActions(tutorial()), "0000000");

    tutorial().NotifyTutorialButton();
    EXPECT_FALSE(tutorial().IsRunning());
    EXPECT_FALSE(hud.Shows("tutorial_bonus_speed"));
    EXPECT_EQ(AllowedActions(tutorial()), "1111111");
}

// The rush timer goes back to 0 at the start of the rush lesson.
TEST_F(ControllerTest, TheRushTimerCallbackRestartsTheRush)
{
    rules.GetRushBonus().timer = 3.5f;
    rules.GetRushBonus().count = 2;
    TutorialResetRushTimer(tutorial());
    EXPECT_EQ(rules.GetRushBonus().timer, 0.0f);
    EXPECT_EQ(rules.GetRushBonus().count, 2);
}

}  // namespace
}  // namespace tutorialtest
