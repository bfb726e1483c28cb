#pragma once

// A café world of its own (fake rules, no view) whose tutorial shows its dialogs on a recording HUD, a recording mini-game, the
// café's trace collected, and the game clock stepped by hand.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cafe/tutorial/tutorial_controller.h"
#include "cafe/tutorial/tutorial_hud.h"
#include "cafe/tutorial/tutorial_mini_game.h"
#include "cafe/world/cafe_state.h"
#include "engine/ui/kc_candy_widget.h"
#include "tests/cafe/cafe_world_fixture.h"

namespace tutorialtest {

// The tutorial dialogs of the test HUD: every name the game's tables may show or hide.
inline const std::vector<std::string> kHudTutorialDialogs = {
    "tutorial1",   "tutorial2",   "tutorial3",   "tutorial4",   "tutorial5",   "tutorial6",   "tutorial7",
    "tutorial8",   "tutorial9",   "tutorial10",  "tutorial11",  "tutorial12",  "tutorial13",  "tutorial14",
    "tutorial15",  "tutorial16",  "tutorial17",  "tutorial18",  "tutorial19",  "tutorial20",  "tutorial20a",
    "tutorial20a1", "tutorial20a2", "tutorial20a3", "tutorial20a4", "tutorial20a5", "tutorial20a6",
    "tutorial20a7", "tutorial20a8", "tutorial21a", "tutorial21b", "tutorial22", "tutorial23", "tutorial24",
    "tutorial_bonus_coin", "tutorial_bonus_happy", "tutorial_bonus_speed", "tutorial_bonus_ice",
};

class RecordingHud : public TutorialHud {
public:
    explicit RecordingHud(std::vector<std::string> dialogs = kHudTutorialDialogs) : dialogs(std::move(dialogs)) {}

    void ShowDialog(const std::string& name, bool on) override
    {
        if (!HasDialog(name))
            return;
        if (on)
            shown.insert(name);
        else
            shown.erase(name);
    }
    bool HasDialog(const std::string& name) override { return std::ranges::find(dialogs, name) != dialogs.end(); }
    void HideAllDialogs() override { shown.clear(); }
    void NudgeShownDialogs() override { nudged.push_back(shown); }
    void ShowSkipPanel(bool on) override { skipPanel = on; }
    void ShowOverlay(bool on) override { overlay.visible = on; }
    void SetOverlayAlpha(float alpha) override { overlay.alpha = alpha; }

    bool Shows(const std::string& name) const { return shown.contains(name); }

    std::vector<std::string> dialogs;
    std::set<std::string> shown;
    // The dialogs on screen at each nudge.
    std::vector<std::set<std::string>> nudged;
    bool skipPanel = false;
    struct Overlay {
        bool visible = false;
        float alpha = 1.0f;
        float GetAlpha() const { return alpha; }
    } overlay;
};

class RecordingMiniGame : public TutorialMiniGame {
public:
    void EnablePiece(int n) override { calls.push_back("enable " + std::to_string(n)); }
    void EnableAllPieces() override { calls.push_back("enable all"); }
    void Reset() override { calls.push_back("reset"); }

    std::vector<std::string> calls;
};

class TutorialTest : public ::testing::Test {
protected:
    TutorialTest()
    {
        board.Clock().SetStep(0.01f);
        tutorial().SetHud(&hud);
        tutorial().SetMiniGame(&miniGame);
        state.trace = [this](const std::string& event) { trace.push_back(event); };
    }
    TutorialController& tutorial() { return state.tutorial; }

    // One update of the level: the clock moves on by a frame, then the tutorial updates.
    void Tick(int updates = 1)
    {
        for (int i = 0; i < updates; ++i) {
            board.Clock().Advance();
            tutorial().Update();
        }
    }
    // Updates until the step index changes or the table ends; the number of updates taken, or -1 past the limit.
    int TickUntilStepChanges(int limit = 2000)
    {
        const int from = tutorial().GetStepIndex();
        for (int n = 1; n <= limit; ++n) {
            Tick();
            if (!tutorial().IsRunning() || tutorial().GetStepIndex() != from)
                return n;
        }
        return -1;
    }
    bool Traced(const std::string& event) const { return std::ranges::find(trace, event) != trace.end(); }

    cafetest::CafeWorldFixture fixture;
    BoardWorld& board = fixture.board;
    cafetest::FakeCafeRules& rules = fixture.rules;
    CafeState& state = fixture.cafe.State();
    RecordingHud hud;
    RecordingMiniGame miniGame;
    std::vector<std::string> trace;
};

}  // namespace tutorialtest
