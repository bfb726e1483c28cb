#pragma once

#include "board/level/kc_board_game.h"
#include "cafe/rules/cafe_level_rules.h"
#include "cafe/world/cafe_services.h"
#include "cafe/world/cafe_shell.h"
#include "cafe/world/cafe_world.h"
#include "cafe/world/level_read_ahead.h"

class EngineRandomSource;

// The café board: the game's board widget for a café level. It draws the level, turns the hover and the clicks into
// picks and runs the level's loader thread; it owns the café's world, whose rules (CafeLevelRules) its hooks call,
// and the day's read-ahead of what the level shows. The world's items and the dialogs of its screen are made with
// the world; what the level shows the rules ask of the world's view (the café's screen, when one hangs on the
// board).
class KCBoard_Game3 : public KCBoard_Game {
public:
    // shell: what records the results and answers the questions; null: a shell that does nothing. services: the
    // engine as the board, the rules, the items and the view use it (the world keeps them); null: silent ones.
    // random: the source of play's draws; null: the process's. The board may be made on a loading thread.
    explicit KCBoard_Game3(CafeShell* shell = nullptr, CafeServices* services = nullptr,
                           EngineRandomSource* random = nullptr);
    ~KCBoard_Game3() override;

    CafeWorld& GetCafeWorld() { return mCafe; }
    CafeState& GetState() { return mCafe.State(); }
    CafeLevelRules& Rules() { return *mRules; }
    const CafeLevelRules& Rules() const { return *mRules; }
    void SetShell(CafeShell* shell);
    // Null: silent ones.
    void SetServices(CafeServices* services);

    // Returns once the level's pictures are decoded, the guests' too (tests and measurements).
    void WaitForLevelPictures();

    // KCBoard_Game: the developer keys first (under the developer switch), then the view.
    void OnKeyUp(int key) override;

protected:
    bool IsSceneHidden() override;
    void GamePick(KCPickItem* item) override;
    bool IsLevelOver() override;
    void ShowLevelResult() override;
    void OnLevelStart() override;
    void OnLevelEnd() override;
    void OnLevelStopped() override;
    void OnLevelLoadStarting() override;
    void BeginLevelPictures(XmlNode sceneRoot, XmlNode level) override;
    void ReleaseHeldLevelPictures() override;
    bool ReleaseHeldLevelPicturesStep() override;
    void LoadLevelData(XmlNode sceneRoot, XmlNode level) override;
    void UnloadLevelData() override;
    void OnPick(KCPickItem* item) override;
    void OnPicksCancelled() override;
    void UpdateLevelTime() override;
    void UpdateLevelRules() override;
    void LoadGameConfig(XmlNode root) override;
    void UnloadGameConfig() override;
    void CheckGoals() override;
    void OnSurvivalDayDone() override;
    bool SpawnClient(const ClientVisitPtr& visit) override;
    bool MayPlace(const ClientVisit& visit) const override;
    void OnPause() override {}
    void OnResume() override;
    void OnLevelLoadFailed() override;

private:
    // The count earliest visits come at once (the hard mode's opening ends), each through SpawnClient.
    void PullVisitsAhead(int count);

    // Set by the world as it makes its rules: declared before it.
    CafeLevelRules* mRules = nullptr;
    CafeWorld mCafe;
    // The pictures and music of the level, read ahead of their use.
    LevelReadAhead mReadAhead{mCafe};
};
