#pragma once

#include <string>
#include <vector>

#include "engine/textures/image_handle.h"
#include "engine/xml/xml_node.h"

class TutorialHud;
class TutorialMiniGame;

// What a café level shows: the café's screen implements it over its dialogs (the HUD, the mini-game's row, the
// briefing, the debriefings, the upgrade picker, the pause menu and the cutscene player); a café without a screen
// shows nothing (NullCafeView). The rules call it, and so do the screen's own dialogs for what passes between
// them. Main thread, ReadLevel and DecodeLevelPictures on the level-loader thread.
class CafeView {
public:
    virtual ~CafeView() = default;

    // The level's part of what the screen shows (the mini-game's piece weights and speed), read while it loads.
    virtual void ReadLevel(XmlNode level) = 0;
    // As the load screen shows, before the loader starts (main thread): the pictures shown as the level opens (the
    // briefing) begin decoding, beside the level's own.
    virtual void DecodeOpeningAhead() = 0;
    // While the level loads, behind the load screen: the pictures shown as it opens (the briefing) are decoded
    // before this returns; those it may show later are decoded once the briefing is closed (PlayResumed).
    virtual void DecodeLevelPictures() = 0;
    // A level starts in its mode: the HUD's panels and the mini-game's row are set up for it.
    virtual void PrepareLevel(bool survival) = 0;
    // The interface pictures (unlocked) that show as a level of the mode starts, for its load to decode ahead.
    // Main thread.
    virtual std::vector<ImageHandle> PicturesOfTheStart(bool survival) const = 0;
    // The level is set up and shown: its start cutscene plays first, when it has one, then its play begins.
    virtual void OpenLevel(const std::string& startCutscene) = 0;
    // The play of the level begins: the HUD and the briefing show and the café's music plays.
    virtual void BeginPlay() = 0;
    // The level stopped: the HUD goes.
    virtual void CloseLevel() = 0;
    // The board plays again after a pause (a dialog over it closed).
    virtual void PlayResumed() = 0;

    virtual void ShowLives(int lives) = 0;
    virtual void ShowGoalReached() = 0;
    virtual void ShowExpertReached() = 0;
    // The splash of a level's end: "success_splash", "fail_splash" or "surv_end_splash".
    virtual void ShowResultSplash(const std::string& name) = 0;
    // A career level's last guests are in: the splashes of its end (success and failure) make their texts now.
    virtual void PrepareResultSplashes() = 0;
    // Survival: the button that opens the upgrade picker for a queued upgrade.
    virtual void ShowUpgradeButton(bool on) = 0;
    virtual void ShowUpgradePicker() = 0;
    // The career level's debriefing: the success dialog or the failure dialog.
    virtual void ShowDebriefing(bool success) = 0;
    // The level is over and its debriefing (the success or the failure dialog) comes after the board's wait: it
    // sets its texts now, and makes their images one a call of PrepareDebriefingStep. Both return whether an
    // image remains to be made.
    virtual bool PrepareDebriefing(bool success) = 0;
    virtual bool PrepareDebriefingStep() = 0;
    // Whether the view has drawn a frame since the last call, which forgets it: work spread one step a frame
    // waits for a drawn frame, as updates caught up come several to a frame. A view that draws nothing says yes:
    // each step stands for a frame.
    virtual bool TakeFrameDrawn() = 0;
    // Survival is over and its score entered: the end page stays until the player goes on to the high scores
    // (the rules' LeaveSurvivalEnd). False when the view has no such page: the rules go on at once.
    virtual bool ShowSurvivalEnd() = 0;
    // The rush gives the mini-game a piece.
    virtual void AddRushPiece() = 0;
    // The mini-game's bonuses as they show: the happy smiles after a delay, the clean sweep, the freeze.
    virtual void ShowSmiles(float delay) = 0;
    virtual void ShowGlobalClean() = 0;
    virtual void ShowFreeze(float seconds) = 0;
    // The level's task counts changed.
    virtual void RefreshTasks() = 0;
    // A cutscene covers the board: its items are not drawn.
    virtual bool HidesScene() const = 0;
    // The level's finish cutscene, the debriefing's way on; its end continues the career.
    virtual void PlayFinishCutscene(const std::string& name) = 0;
    virtual void ShowPauseMenu() = 0;
    virtual bool IsPauseMenuShown() const = 0;
    // A key released while the board has the keys (Escape opens the pause menu or closes a dialog).
    virtual void OnBoardKeyUp(int key) = 0;

    // What the tutorial shows and the row it steers; null: none.
    virtual TutorialHud* GetTutorialHud() = 0;
    virtual TutorialMiniGame* GetTutorialMiniGame() = 0;
};

// The view of a café that nobody watches (tools and tests of the rules): it shows nothing and hides nothing.
class NullCafeView final : public CafeView {
public:
    void ReadLevel(XmlNode) override {}
    void DecodeOpeningAhead() override {}
    void DecodeLevelPictures() override {}
    void PrepareLevel(bool) override {}
    std::vector<ImageHandle> PicturesOfTheStart(bool) const override { return {}; }
    void OpenLevel(const std::string&) override {}
    void BeginPlay() override {}
    void CloseLevel() override {}
    void PlayResumed() override {}
    void ShowLives(int) override {}
    void ShowGoalReached() override {}
    void ShowExpertReached() override {}
    void ShowResultSplash(const std::string&) override {}
    void PrepareResultSplashes() override {}
    void ShowUpgradeButton(bool) override {}
    void ShowUpgradePicker() override {}
    void ShowDebriefing(bool) override {}
    bool PrepareDebriefing(bool) override { return false; }
    bool PrepareDebriefingStep() override { return false; }
    bool TakeFrameDrawn() override { return true; }
    bool ShowSurvivalEnd() override { return false; }
    void AddRushPiece() override {}
    void ShowSmiles(float) override {}
    void ShowGlobalClean() override {}
    void ShowFreeze(float) override {}
    void RefreshTasks() override {}
    bool HidesScene() const override { return false; }
    void PlayFinishCutscene(const std::string&) override {}
    void ShowPauseMenu() override {}
    bool IsPauseMenuShown() const override { return false; }
    void OnBoardKeyUp(int) override {}
    TutorialHud* GetTutorialHud() override { return nullptr; }
    TutorialMiniGame* GetTutorialMiniGame() override { return nullptr; }
};
