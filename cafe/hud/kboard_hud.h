#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/effects/deadline.h"
#include "engine/ui/kc_dialog.h"

// The heads-up display over the café board: the goal panels, the clock or the survival progress with its upgrade
// button, the lives, the task panel, the splashes, the bonus displays and the tutorial dialogs. Built from the
// ui.xml dialog "hud"; a child it lacks leaves its operations without effect.
class KBoard_Hud : public KCDialog {
public:
    KBoard_Hud(KCCandyWidget* parent, KCEngine* engine, XmlNode uiRoot);
    ~KBoard_Hud() override;

    void SetMode(bool survival);
    void HideAll();
    void ShowGoalReached();
    void ShowExpertReached();
    // The splash of a level's end: "success_splash", "fail_splash" or "surv_end_splash".
    void ShowResultSplash(const std::string& name);
    void ShowGlobalClean();
    void ShowFreeze(float seconds);
    void ShowUpgradeButton(bool on);
    void SetLives(int lives);
    void ShowTutorialDialog(const std::string& name, bool on);
    void SetupTaskPanel();
    void RefreshTaskIcons();
    void RaiseTutorialDialogs();
    void SetSmileDelay(float seconds) { mSmileDelay = seconds; }

    int GetLivesShown() const { return mLivesShown; }
    bool IsSurvival() const { return mSurvival; }
    // A child found by name while the dialog was built, or null.
    Plix::Widget* FindNamed(const std::string& name) const;

    void Update() override;
    void OnButton(intptr_t id) override;

private:
    bool mSurvival = false;
    int mLivesShown = 0;
    int mLastClockFrame = -1;
    bool mAlarmPending = false;
    Deadline mFreezeTimer{true};
    float mSmileDelay = 0.0f;
    std::map<std::string, KCDialog*> mTutorialDialogs;
    std::vector<KCDialog*> mTutorialOrder;
};
