#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "cafe/world/cafe_view.h"
#include "engine/ui/kc_candy_widget.h"
#include "engine/ui/kc_tutorial_dialog.h"

class CafeDialogFactory;
class CafeWorld;
class HudTutorialView;
class KBoard_Hud;
class KCBoard_Debriefing;
class KCBoard_Game3;
class KCBoard_Upgrade;
class KCComix;
class KCDialog;
class KCEngine;
class KCImageDesc;
class KCMiniGame;
class PicturePreloader;

// The café's screen: what a café level shows over its board. A transparent widget over the whole board, carried by
// the board as its child, it owns the in-game dialogs (the HUD with the mini-game's row, the briefing, the
// debriefings, the upgrade picker, the cutscene player, and the pause menu, a top-level widget once attached) and
// shows what the rules ask of the café's view; the dialogs are made with the café's world. It hears the buttons of
// the tutorial dialogs for the tutorial.
class CafeScreen final : public KCCandyWidget, public CafeView, public KCTutorialButtonSink {
public:
    static constexpr const char* kName = "cafe_screen";

    // Makes the screen of the board from the dialogs of cfg/ui.xml (null: empty dialogs), the pause menu and the
    // briefing through the factory (null: plain ones), and hangs it on the board, which owns it from then on; the
    // board's café world shows through it. The screen may be made on a loading thread: its pause menu joins the
    // widget tree only through AttachPauseMenu, on the main thread.
    static CafeScreen& Attach(KCBoard_Game3& board, KCEngine* engine, XmlNode uiRoot,
                              const CafeDialogFactory* dialogs = nullptr);
    // The screen hanging on the board, or null.
    static CafeScreen* Of(KCBoard_Game3& board);
    ~CafeScreen() override;

    // Its update is a plain widget's: it rests as one does, its dialogs at work or not.
    bool UpdateIsIdle() const override { return UpdateRests(); }

    KCBoard_Game3& Board() const { return mBoard; }
    CafeWorld& World() const { return mCafe; }
    // Hands the pause menu (still the screen's own) to the application's widget manager as a top-level widget,
    // once; the pause menu attaches itself when first shown. Main thread.
    void AttachPauseMenu();
    KBoard_Hud* GetHud() const { return mHud; }
    KCMiniGame* GetMiniGame() const { return mMiniGame; }
    KCDialog* GetPauseMenu() const { return mPauseMenu.get(); }
    KCDialog* GetUpgradePicker() const;
    KCDialog* GetBriefing() const { return mBriefing; }
    KCBoard_Debriefing* GetDebriefing(bool fail) const { return fail ? mDebriefingFail : mDebriefing; }
    KCComix* GetComix() const { return mComix; }
    // What holds the pictures of the dialogs a day may show (below), or null before the first day.
    const PicturePreloader* GetDayPictures() const { return mDayPictures.get(); }

    // CafeView.
    void ReadLevel(XmlNode level) override;
    void DecodeOpeningAhead() override;
    void DecodeLevelPictures() override;
    void PrepareLevel(bool survival) override;
    std::vector<ImageHandle> PicturesOfTheStart(bool survival) const override;
    void OpenLevel(const std::string& startCutscene) override;
    void BeginPlay() override;
    void CloseLevel() override;
    void PlayResumed() override;
    void ShowLives(int lives) override;
    void ShowGoalReached() override;
    void ShowExpertReached() override;
    void ShowResultSplash(const std::string& name) override;
    void ShowUpgradeButton(bool on) override;
    void ShowUpgradePicker() override;
    void ShowDebriefing(bool success) override;
    void PrepareResultSplashes() override;
    bool PrepareDebriefing(bool success) override;
    bool PrepareDebriefingStep() override;
    bool TakeFrameDrawn() override;
    bool ShowSurvivalEnd() override;
    void AddRushPiece() override;
    void ShowSmiles(float delay) override;
    void ShowGlobalClean() override;
    void ShowFreeze(float seconds) override;
    void RefreshTasks() override;
    bool HidesScene() const override;
    void PlayFinishCutscene(const std::string& name) override;
    void ShowPauseMenu() override;
    bool IsPauseMenuShown() const override;
    void OnBoardKeyUp(int key) override;
    TutorialHud* GetTutorialHud() override;
    TutorialMiniGame* GetTutorialMiniGame() override;

    // The board leaves the screen: the day's pictures held ahead go.
    void Deactivate() override;
    // Draws the dialogs, and notes the frame drawn (TakeFrameDrawn).
    void DrawTree(Plix::TraversalFlags& tf, Plix::Graphics& g) override;
    // A frame stands drawn: what runs the screen without drawing it notes each step's frame so.
    void NoteFrameDrawn() { mFrameDrawn = true; }

    // KCTutorialButtonSink.
    void NotifyTutorialButton() override;

private:
    // The registered pictures the parts and every widget below them may draw.
    static std::vector<ImageHandle> PicturesOf(std::initializer_list<KCCandyWidget*> parts);

    CafeScreen(KCBoard_Game3& board, KCEngine* engine, XmlNode uiRoot, const CafeDialogFactory& dialogs);

    KCBoard_Game3& mBoard;
    CafeWorld& mCafe;
    KCEngine* mEngine;
    // A top-level widget of the application (when there is one), but the screen's own.
    std::unique_ptr<KCDialog> mPauseMenu;
    KBoard_Hud* mHud = nullptr;
    std::unique_ptr<HudTutorialView> mHudTutorial;
    KCBoard_Upgrade* mUpgradePicker = nullptr;
    KCMiniGame* mMiniGame = nullptr;
    KCDialog* mBriefing = nullptr;
    KCBoard_Debriefing* mDebriefing = nullptr;
    KCBoard_Debriefing* mDebriefingFail = nullptr;
    // The debriefing that makes its texts ahead of its show.
    KCBoard_Debriefing* mDebriefingAhead = nullptr;
    bool mFrameDrawn = false;
    KCComix* mComix = nullptr;
    // The pictures of the briefing, decoded off the main thread while a day loads, and those of the HUD's later
    // parts (the closed sign, the splashes), the debriefings and, on a day that offers one, the upgrade picker,
    // decoded once the briefing is closed: held until the board leaves the screen, so that what the day shows is
    // drawn at once, with no decode on the main thread.
    std::unique_ptr<PicturePreloader> mDayPictures;
    // The briefing's own pictures (none that a later dialog shows), held by mDayPictures until the briefing has
    // been shown and closed: a day shows it once. The pictures that show later, queued then.
    std::vector<ImageHandle> mBriefingOnly;
    std::vector<ImageHandle> mLaterPictures;
    // What the HUD held as a survival level closed, until survival's end page shows it again (CloseLevel).
    std::vector<ImageHandle> mHeldForEndPage;
    bool mBriefingShown = false;
};
