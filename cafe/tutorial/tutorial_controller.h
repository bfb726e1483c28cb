#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/world/deadline.h"
#include "cafe/tutorial/tutorial_hud.h"
#include "cafe/tutorial/tutorial_ids.h"

class CafeWorld;
class TutorialController;
class TutorialMiniGame;

// One step of a tutorial table: the key it waits for, then what it shows, hides, locks and unlocks. Name lists
// are separated by ';' (empty parts are dropped). A table writes one step a line through the chained setters.
struct TutorialStep {
    TutorialKey key = TutorialKey::Delay;
    // Started when the step is applied: every later key-0 step and key-0 alternative waits for it.
    float delay = 0.0f;
    std::string showDialogs;
    std::string hideDialogs;
    std::vector<TutorialAction> lockActions;
    std::vector<TutorialAction> unlockActions;
    std::string lockObjects;
    std::string unlockObjects;
    int enablePiece = 0;  // 1-based mini-game piece made clickable; 0 = none
    // While the table waits at this step, the rush ends after this many seconds without a delivery (0: the
    // café's own rush timeout): a lesson of the rush waits for its reader.
    float rushTimeout = 0.0f;
    int nextStep = -1;    // -1 = the next in the table
    std::function<void(TutorialController&)> callback;
    // Tried in order when the step's own key does not match.
    std::vector<TutorialStep> alternatives;

    TutorialStep() = default;
    explicit TutorialStep(TutorialKey waitsFor) : key(waitsFor) {}

    TutorialStep& Delay(float seconds) { delay = seconds; return *this; }
    TutorialStep& ShowDialogs(std::string names) { showDialogs = std::move(names); return *this; }
    TutorialStep& HideDialogs(std::string names) { hideDialogs = std::move(names); return *this; }
    TutorialStep& LockActions(std::initializer_list<TutorialAction> ids) { lockActions = ids; return *this; }
    TutorialStep& UnlockActions(std::initializer_list<TutorialAction> ids) { unlockActions = ids; return *this; }
    TutorialStep& LockObjects(std::string names) { lockObjects = std::move(names); return *this; }
    TutorialStep& UnlockObjects(std::string names) { unlockObjects = std::move(names); return *this; }
    TutorialStep& EnablePiece(int n) { enablePiece = n; return *this; }
    TutorialStep& RushTimeout(float seconds) { rushTimeout = seconds; return *this; }
    TutorialStep& NextStep(int index) { nextStep = index; return *this; }
    TutorialStep& Callback(std::function<void(TutorialController&)> call) { callback = std::move(call); return *this; }
    TutorialStep& AddAlternative(TutorialStep step) { alternatives.push_back(std::move(step)); return *this; }
};

struct TutorialTable {
    std::vector<TutorialStep> steps;
    // Mini-game piece types handed out in order while the table runs.
    std::vector<int> scriptedValues{};
};

// The parts of a ';'-separated name list, empty parts dropped.
std::vector<std::string> SplitTutorialList(const std::string& list);

// The one tutorial of the café: runs one table of steps at a time, each waiting for its key, and answers the
// game's questions whether an action or an object is allowed now. Owned by the café's state; the view tells it of
// the buttons of the tutorial dialogs.
class TutorialController {
public:
    static constexpr float kFadeSeconds = 1.0f;

    // Its delays run on the clock of the café's world, and its steps' callbacks reach the café through it.
    explicit TutorialController(CafeWorld& world);

    // Level 1 runs the main table; every other level none.
    void Start(int level);
    // A mini-game bonus's first tutorial (type 2 has none). It replaces a running table; a table whose dialogs
    // the HUD lacks is not started, for nothing else would unlock the game.
    void StartBonusTutorial(int type);
    void ApplyRule(TutorialKey key);
    // Asked by the clients and the cooks at every step: without a tutorial, in place.
    bool IsActionAllowed(TutorialAction action) const { return !mTable || !IsActionLocked(action); }
    bool IsObjectAllowed(const std::string& name) const;
    // The next scripted mini-game piece type, or -1.
    int NextScriptedValue();
    // The rush's timeout now: the waiting step's own when it has one, else the café's (configured).
    float RushTimeout(float configured) const;
    // Per update of the level: the overlay's fades, then key 0 once the step delay has run out.
    void Update();
    // The level stopped: no table, nothing locked.
    void Stop();
    // The table ran to its end: every mini-game piece becomes clickable.
    void Finish();
    // The skip button: the tutorial ends and everything it showed goes.
    void Skip();
    // A button of a tutorial dialog was pressed.
    void NotifyTutorialButton();
    // A click on an object the table holds locked, which the board refuses: the player hears it refused and the
    // notes on screen give a shake, so that the eye goes back to what they ask.
    void RefusePick(const std::string& name);
    bool IsRunning() const { return mTable != nullptr; }
    int GetStepIndex() const { return mStepIndex; }
    const TutorialTable* GetTable() const { return mTable; }

    // Runs the table from its first step (tools and tests; Start picks the game's own tables).
    void Run(const TutorialTable* table);

    // What the steps' callbacks do.
    void ShowOverlay();
    void HideOverlay();
    void RewindScriptedValues() { mScriptedCursor = 0; }
    bool IsFadingIn() const { return mFadeIn; }
    bool IsFadingOut() const { return mFadeOut; }

    // Where its dialogs show and the row it steers: the café view's, unless a tool or test hands in its own (null:
    // the view's again). Without either, nothing shows and there is no row.
    void SetHud(TutorialHud* hud) { mHud = hud; }
    TutorialHud& GetHud();
    void SetMiniGame(TutorialMiniGame* miniGame) { mMiniGame = miniGame; }
    TutorialMiniGame* GetMiniGame() const;
    CafeWorld& World() const { return mWorld; }

private:
    void Clear();
    // One rule of the step machine.
    void Fire(TutorialKey key);
    void Apply(const TutorialStep& step);
    bool Matches(const TutorialStep& step, TutorialKey key) const;
    static std::uint32_t Bit(TutorialAction action);
    bool IsActionLocked(TutorialAction action) const;

    const TutorialTable* mTable = nullptr;
    int mStepIndex = 0;
    int mScriptedCursor = 0;
    // Runs on while every action is locked: a lock of everything still ends by its delays.
    CafeWorld& mWorld;
    Deadline mStepDelay;
    std::uint32_t mLockedActions = 0;  // one bit per action id
    std::set<std::string, std::less<>> mLockedObjects;
    bool mFadeIn = false;
    bool mFadeOut = false;
    float mFadeTime = 0.0f;
    // Keys fired while a step is being applied wait for it to finish.
    bool mApplying = false;
    std::deque<TutorialKey> mPendingKeys;
    TutorialHud* mHud = nullptr;
    NullTutorialHud mNoHud;
    TutorialMiniGame* mMiniGame = nullptr;
};
