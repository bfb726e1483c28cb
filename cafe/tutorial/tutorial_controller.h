#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "cafe/tutorial/tutorial_ids.h"
#include "engine/effects/deadline.h"

class KBoard_Hud;

// One step of a tutorial table: the key it waits for, then what it shows, hides, locks and unlocks.
struct TutorialStep {
    TutorialKey key = TutorialKey::Delay;
    float delay = 0.0f;
    std::vector<std::string> showDialogs;
    std::vector<std::string> hideDialogs;
    std::vector<TutorialAction> unlockActions;
    std::vector<TutorialAction> lockActions;
    std::vector<std::string> unlockObjects;
    std::vector<std::string> lockObjects;
    int enablePiece = 0;  // 1-based mini-game piece made clickable; 0 = none
    int nextStep = -1;    // -1 = the next in the table
    std::function<void()> callback;
    std::vector<TutorialStep> alternatives;
};

struct TutorialTable {
    std::vector<TutorialStep> steps;
    std::vector<int> scriptedValues;
};

// The one tutorial of the café: runs one table of steps at a time, each waiting for its key, and answers the
// game's questions whether an action or an object is allowed now. Owned by the café's state.
class TutorialController {
public:
    TutorialController();

    // Level 1 runs the main table; every other level none.
    void Start(int level);
    // A mini-game bonus's first tutorial (type 2 has none).
    void StartBonusTutorial(int type);
    void ApplyRule(TutorialKey key);
    bool IsActionAllowed(TutorialAction action) const;
    bool IsObjectAllowed(const std::string& name) const;
    // The next scripted mini-game piece type, or -1.
    int NextScriptedValue();
    void Update();
    void Stop();
    void Finish();
    void Skip();
    bool IsRunning() const { return mTable != nullptr; }
    int GetStepIndex() const { return mStepIndex; }

    // Runs the table from its first step (tools and tests; Start picks the game's own tables).
    void Run(const TutorialTable* table);

private:
    void Clear();
    void Apply(const TutorialStep& step);

    const TutorialTable* mTable = nullptr;
    int mStepIndex = 0;
    int mScriptedCursor = 0;
    Deadline mStepDelay{false};
    std::set<TutorialAction> mLockedActions;
    std::set<std::string> mLockedObjects;
    bool mFadeIn = false;
    bool mFadeOut = false;
    float mFadeTime = 0.0f;
};
