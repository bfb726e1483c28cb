#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "board/world/deadline.h"
#include "engine/textures/image_handle.h"
#include "engine/ui/kc_dialog.h"

class CafeWorld;

// One level task on the HUD: its icon and the ghost that flashes over it when a piece lands, each with its count
// cell ("achiev_nm") and its progress cell ("achiev_pr"). Any of them may be missing (null).
struct HudTaskRecord {
    KCCandyWidget* icon = nullptr;
    KCCandyWidget* ghost = nullptr;
    KCCandyWidget* iconCount = nullptr;
    KCCandyWidget* iconProgress = nullptr;
    KCCandyWidget* ghostCount = nullptr;
    KCCandyWidget* ghostProgress = nullptr;
};

// The heads-up display over the café's board: the goal panels, the clock or the survival progress with its upgrade
// button, the lives, the task panel, the splashes, the bonus displays and the tutorial dialogs. Built from the
// ui.xml dialog "hud"; a child it lacks leaves its operations without effect.
class KBoard_Hud : public KCDialog {
public:
    static constexpr int kTaskTypes = 5;
    // The task sheet's cells.
    static constexpr int kCellWidth = 60;
    static constexpr int kCellHeight = 90;
    static constexpr int kLifePictures = 4;
    static constexpr int kSmiles = 3;
    // Frames beyond this many are not looked for.
    static constexpr int kMaxFrames = 1000;

    // Made with the café's world: its timers run on the world's clock, its buttons command the café.
    KBoard_Hud(CafeWorld& cafe, KCCandyWidget* parent, KCEngine* engine, XmlNode uiRoot);
    ~KBoard_Hud() override;

    void SetMode(bool survival);
    void HideAll();
    void ShowGoalReached();
    void ShowExpertReached();
    // The parts a day shows only as it goes on or ends (the closed sign, the goal and expert splashes, the result
    // splashes, the upgrade button): their pictures are decoded ahead of them.
    std::vector<KCCandyWidget*> LaterParts() const;
    // The splash of a level's end: "success_splash", "fail_splash" or "surv_end_splash".
    void ShowResultSplash(const std::string& name);
    // The career's result splashes (success and failure) make their texts' images ahead of their show.
    void PrepareResultSplashes();
    // Survival's end page once the level has stopped: its splash alone on the HUD, and the button that goes on to
    // the high scores. False when the HUD lacks either.
    bool ShowSurvivalEnd();
    bool IsSurvivalEndShown() const;
    // The page's button (or Escape): on to the high scores.
    void GoOnFromSurvivalEnd();
    void ShowGlobalClean();
    void ShowFreeze(float seconds);
    void ShowUpgradeButton(bool on);
    void SetLives(int lives);
    void ShowTutorialDialog(const std::string& name, bool on);
    void SetupTaskPanel();
    void RefreshTaskIcons();
    void RaiseTutorialDialogs();
    void SetSmileDelay(float seconds) { mSmileDelay = seconds; }
    // The pictures (unlocked) the HUD locks as a level of the mode starts: its parts shown as they stand and those
    // the mode shows, the clock's frames or the survival stages', and the task sheet of a career level.
    std::vector<ImageHandle> PicturesOfTheStart(bool survival);

    int GetLivesShown() const { return mLivesShown; }
    bool IsSurvival() const { return mSurvival; }
    // A child found by name while the dialog was built, or null.
    Plix::Widget* FindNamed(const std::string& name) const;

    // The tutorial dialogs (children named "tutorial…"), in the order they were built.
    bool HasTutorialDialog(const std::string& name) const { return mTutorialDialogs.count(name) != 0; }
    const std::vector<KCDialog*>& GetTutorialDialogs() const { return mTutorialOrder; }
    void HideTutorialDialogs();
    // The tutorial dialogs on screen are sent "onnudge" (their effect shakes them).
    void NudgeTutorialDialogs();
    // The task of a piece type 0..4 (coin, happy, clean, speed, ice); null for any other type.
    const HudTaskRecord* GetTaskRecord(int type) const;
    // The clock frame shown last (-1: none yet), and how many clock and stage frames exist.
    int GetLastClockFrame() const { return mLastClockFrame; }
    int GetClockFrameCount() const { return static_cast<int>(mClockFrames.size()); }
    int GetStageFrameCount() const { return static_cast<int>(mStageFrames.size()); }
    float GetSmileDelay() const { return mSmileDelay; }

    void Update() override;
    void OnButton(intptr_t id) override;
    // Brings the HUD to the front of its parent.
    void OnShow() override;
    // Career holds the clock frames, survival the stage frames, while the HUD is on screen.
    void Activate() override;
    void Deactivate() override;
    void ForEachPicture(const std::function<void(ImageHandle&)>& visit) override;
    // Recognises the parts by name as the dialog is built.
    void AddChild(const std::string& name, KCCandyWidget* child) override;
    using KCDialog::AddChild;
    // A part leaving the tree is forgotten.
    void RemoveChild(Plix::Widget* widget) override;

private:
    void FindTaskPanel();
    void LoadFrames(const char* format, std::vector<ImageHandle>& frames);
    void ShowGoalSet(bool goal);
    void UpdateClock();
    void UpdateSmiles();
    // The sheet's size in cells (0 x 0 while it cannot be loaded).
    void MeasureSheet();
    void SetCell(KCCandyWidget* cell, int column, int row);
    // The part goes into the slot, to be forgotten when top (the child of the HUD it lies in) leaves.
    void Keep(KCCandyWidget*& slot, KCCandyWidget* part, const KCCandyWidget* top);
    void PlaySound(const char* name);

    bool mSurvival = false;
    int mLivesShown = 0;
    int mLastClockFrame = -1;
    bool mAlarmPending = false;
    bool mExpertSetShown = false;
    CafeWorld& mCafe;
    Deadline mFreezeTimer;
    float mSmileDelay = 0.0f;
    std::map<std::string, KCDialog*> mTutorialDialogs;
    std::vector<KCDialog*> mTutorialOrder;

    std::vector<ImageHandle> mClockFrames;
    std::vector<ImageHandle> mStageFrames;
    ImageHandle mSheet;
    int mSheetColumns = -1;  // -1: not measured yet
    int mSheetRows = -1;

    // The goal set (background, text, value, money, money ghost) and the expert set in the same order.
    std::array<KCCandyWidget*, 5> mGoalSet{};
    std::array<KCCandyWidget*, 5> mExpertSet{};
    KCCandyWidget* mRightPart = nullptr;
    KCCandyWidget* mMenuButton = nullptr;
    KCCandyWidget* mLeftPart = nullptr;
    KCCandyWidget* mClock = nullptr;
    KCCandyWidget* mAlarm = nullptr;
    KCCandyWidget* mClosed = nullptr;
    KCCandyWidget* mSurvivalPart = nullptr;
    KCCandyWidget* mStageClock = nullptr;
    KCCandyWidget* mUpgradeBack = nullptr;
    KCCandyWidget* mUpgradeButton = nullptr;
    KCCandyWidget* mGoalSplash = nullptr;
    KCCandyWidget* mExpertSplash = nullptr;
    KCCandyWidget* mSuccessSplash = nullptr;
    KCCandyWidget* mFailSplash = nullptr;
    KCCandyWidget* mSurvivalEndSplash = nullptr;
    KCCandyWidget* mSurvivalEndButton = nullptr;
    KCCandyWidget* mSkipDialog = nullptr;
    KCCandyWidget* mSkipButton = nullptr;
    KCCandyWidget* mLifePanel = nullptr;
    std::array<KCCandyWidget*, kLifePictures> mLives{};
    KCCandyWidget* mGlobalClean = nullptr;
    KCCandyWidget* mFreeze = nullptr;
    std::array<KCCandyWidget*, kSmiles> mSmiles{};
    KCCandyWidget* mTaskPanel = nullptr;
    std::array<HudTaskRecord, kTaskTypes> mTasks{};

    struct KeptPart {
        KCCandyWidget** slot;
        const Plix::Widget* top;
    };
    std::vector<KeptPart> mParts;
};
