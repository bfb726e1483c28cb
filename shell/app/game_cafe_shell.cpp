#include "shell/app/game_cafe_shell.h"

#include "engine/app/engine_log.h"
#include "shell/app/kc_engine3.h"
#include "shell/dialogs/modal_dialogs.h"
#include "shell/save/prefs_file.h"
#include "shell/save/profile_record.h"
#include "shell/screens/kc_board_career.h"

namespace {

ProfileRecord& Profile() { return PrefsFile::Instance().GetProfile(); }

// The one-button message after a level that did not load.
constexpr const char* kLevelLoadFailedMessage = "noday";

void ShowScreen(KCCandyWidget* screen)
{
    if (screen)
        screen->Show();
}

}  // namespace

GameCafeShell::GameCafeShell(KCEngine3& app) : mApp(app) {}

void GameCafeShell::RecordLevelResult(int money, LevelResult result, int level)
{
    // The career map keeps the result in the profile, with the awards the level's tasks earned.
    if (KCBoard_Career* career = mApp.GetCareer())
        career->RecordLevelResult(money, result, level);
    else
        LogMessage("WARNING: no career map: the result of level %d is not recorded", level);
}

int GameCafeShell::InsertHiScore(int money)
{
    PrefsFile& prefs = PrefsFile::Instance();
    return prefs.InsertHiScore(true, prefs.GetProfile().name.Get(), money);
}

void GameCafeShell::Save()
{
    PrefsFile::Instance().Save();
}

int GameCafeShell::AskConfirm(const std::string& id)
{
    return ::AskConfirm(id);
}

int GameCafeShell::AskUpgradeConfirm(const std::string& id)
{
    return ::AskUpgradeConfirm(id);
}

int GameCafeShell::GetCareerProgress() const
{
    return PrefsFile::Instance().IsProfileLoaded() ? Profile().progress : ProfileRecord::kFirstProgress;
}

bool GameCafeShell::IsCareerUpgradeBought(int index) const
{
    return index >= 0 && index < ProfileRecord::kUpgradeSlots && Profile().upgradeStates[index] != 0;
}

void GameCafeShell::SetCareerUpgradeBought(int index, bool bought)
{
    if (index >= 0 && index < ProfileRecord::kUpgradeSlots)
        Profile().upgradeStates[index] = bought ? 1 : 0;
}

// A type that does not exist has no tutorial to show.
bool GameCafeShell::HasSeenBonusTutorial(int type) const
{
    return type < 0 || type >= ProfileRecord::kBonusTypes || Profile().bonusTutorialShown[type] != 0;
}

void GameCafeShell::MarkBonusTutorialSeen(int type)
{
    if (type >= 0 && type < ProfileRecord::kBonusTypes)
        Profile().bonusTutorialShown[type] = 1;
}

void GameCafeShell::ShowMenuBackdrop()
{
    ShowScreen(mApp.GetScreen(ScreenSlot::MenuBackdrop));
}

void GameCafeShell::ShowHiScores()
{
    ShowScreen(mApp.GetScreen(ScreenSlot::HiScores));
}

void GameCafeShell::ShowSurvivalPicker()
{
    ShowScreen(mApp.GetScreen(ScreenSlot::Survival));
}

void GameCafeShell::ShowMainMenu()
{
    ShowScreen(mApp.GetScreen(ScreenSlot::MenuBackdrop));
    ShowScreen(mApp.GetScreen(ScreenSlot::MainMenu));
}

void GameCafeShell::SelectCareerLevel(int level)
{
    if (KCBoard_Career* career = mApp.GetCareer())
        career->SelectLevel(level);
}

void GameCafeShell::OnLevelLoadFailed(int level, bool survival)
{
    LogMessage("level %d%s could not be loaded: back to the %s", level, survival ? " (survival)" : "",
               survival ? "survival picker" : "career map");
    ShowMenuBackdrop();
    if (survival) {
        ShowSurvivalPicker();
    } else if (KCBoard_Career* career = mApp.GetCareer()) {
        // The map opens on the newest day it offers, not on the day that failed.
        career->ForgetDay();
        career->Show();
    }
    ::ShowMessageBox(kLevelLoadFailedMessage);
}

void GameCafeShell::ClearCareerDay()
{
    if (KCBoard_Career* career = mApp.GetCareer())
        career->ForgetDay();
}
