#include "cafe/board/kc_board_game3.h"

#include "cafe/debriefing/kc_board_debriefing.h"
#include "cafe/hud/kboard_hud.h"
#include "cafe/items/cafe_item_classes.h"
#include "engine/app/kc_engine.h"
#include "engine/effects/game_clock.h"
#include "framework/app/shared_image.h"

KCBoard_Game3* gCafeBoard = nullptr;

// Placeholder bodies: the café board is written in its own change.
KCBoard_Game3::KCBoard_Game3(XmlNode uiRoot, CafeShell* shell) : mState(std::make_unique<CafeState>())
{
    mShell = shell ? shell : &mNullShell;
    gCafeBoard = this;
    for (const bool fail : {false, true}) {
        auto debriefing = std::make_unique<KCBoard_Debriefing>(this, gKCEngine, uiRoot, fail);
        AddChild(KCBoard_Debriefing::DialogName(fail), debriefing.get());
        (fail ? mDebriefingFail : mDebriefing) = debriefing.release();
    }
    RegisterCafeItemClasses();
}

KCBoard_Game3::~KCBoard_Game3()
{
    if (gCafeBoard == this)
        gCafeBoard = nullptr;
}

void KCBoard_Game3::SetShell(CafeShell* shell) { mShell = shell ? shell : &mNullShell; }
int KCBoard_Game3::GetCafe(int, bool) { return 1; }
int KCBoard_Game3::GetDay(int, bool, int) { return 1; }
int KCBoard_Game3::GetCafe() const { return GetCafe(mLevel, mSurvival); }
int KCBoard_Game3::GetDay() const { return GetDay(mLevel, mSurvival, KCBoard_Game::GetDay()); }
void KCBoard_Game3::LoseLife() {}
bool KCBoard_Game3::HasUpgrade(const std::string&, const std::string&) const { return false; }
void KCBoard_Game3::AddMiniGamePiece() {}
void KCBoard_Game3::ApplyMiniGameBonus(int, int) {}
bool KCBoard_Game3::OffersUpgrade() const { return false; }
void KCBoard_Game3::FinishLevel() {}
void KCBoard_Game3::BeginLevelPlay() {}
void KCBoard_Game3::PlayComix(const std::string&) {}
void KCBoard_Game3::ShowPauseMenu() {}
void KCBoard_Game3::ShowUpgradePicker() {}
void KCBoard_Game3::OnKeyUp(int key) { KCBoard_Game::OnKeyUp(key); }
bool KCBoard_Game3::IsSceneHidden() { return false; }
void KCBoard_Game3::GamePick(KCPickItem* item) { KCBoard_Game::GamePick(item); }
bool KCBoard_Game3::IsLevelOver() { return KCBoard_Game::IsLevelOver(); }
void KCBoard_Game3::ShowLevelResult() {}
void KCBoard_Game3::OnLevelStart() { Show(); }
void KCBoard_Game3::OnLevelEnd() {}
void KCBoard_Game3::OnLevelStopped() {}
void KCBoard_Game3::LoadLevelData(XmlNode, XmlNode level)
{
    // A survival run must not count down (and sound) the tasks of the career level played before it.
    if (mSurvival)
        Cafe().tasks.Clear();
    else
        Cafe().tasks.Load(level);
}
void KCBoard_Game3::UnloadLevelData() {}
void KCBoard_Game3::OnPick(KCPickItem*) {}
void KCBoard_Game3::OnPicksCancelled() {}
void KCBoard_Game3::UpdateLevelTime()
{
    FrameTime = CanPlay() ? 0.01f : 0.0f;
    mLevelTime += FrameTime;
}
void KCBoard_Game3::UpdateLevelRules() {}
void KCBoard_Game3::LoadGameConfig(XmlNode) {}
void KCBoard_Game3::UnloadGameConfig() {}
void KCBoard_Game3::CheckGoals() {}
void KCBoard_Game3::OnSurvivalDayDone() {}
bool KCBoard_Game3::SpawnClient(const ClientVisitPtr&) { return false; }
void KCBoard_Game3::ReadLevelParams(XmlNode) {}
void KCBoard_Game3::ReadStages(XmlNode) {}
void KCBoard_Game3::ReadLevelOverrides(XmlNode) {}
void KCBoard_Game3::RestoreLevelOverrides() {}
void KCBoard_Game3::PreloadClientTextures(XmlNode) {}
void KCBoard_Game3::ReadBonusValues(XmlNode) {}
