#include "shell/app/game_cafe_shell.h"

#include "shell/app/kc_engine3.h"
#include "shell/dialogs/modal_dialogs.h"

GameCafeShell::GameCafeShell(KCEngine3& app) : mApp(app) {}

int GameCafeShell::AskConfirm(const std::string& id)
{
    return ::AskConfirm(id);
}

// Placeholder bodies: the shell's side of the café is written with the application.
void GameCafeShell::RecordLevelResult(int, LevelResult, int) {}
int GameCafeShell::InsertHiScore(int) { return 14; }
void GameCafeShell::Save() {}
int GameCafeShell::GetCareerProgress() const { return 1; }
bool GameCafeShell::IsCareerUpgradeBought(int) const { return false; }
void GameCafeShell::SetCareerUpgradeBought(int, bool) {}
bool GameCafeShell::HasSeenBonusTutorial(int) const { return false; }
void GameCafeShell::MarkBonusTutorialSeen(int) {}
void GameCafeShell::ShowMenuBackdrop() {}
void GameCafeShell::ShowHiScores() {}
void GameCafeShell::ShowSurvivalPicker() {}
void GameCafeShell::ShowMainMenu() {}
void GameCafeShell::SelectCareerLevel(int) {}
void GameCafeShell::ClearCareerDay() {}
