/*
 * Answers the café's questions to the surrounding game by passing them on. Profile state and high
 * scores go to the save file, screen changes go to the navigator, and career-map updates go to
 * whatever screen fills the career slot, which is looked up again on each call. The methods that
 * take an index check its range themselves, so an out-of-range index writes nothing.
 */
#include "shell/app/game_cafe_shell.h"

#include <algorithm>

#include "engine/app/content_names.h"
#include "engine/app/engine_log.h"
#include "shell/app/career_map.h"
#include "shell/app/navigator.h"
#include "shell/app/screen_table.h"
#include "shell/dialogs/modal_dialogs.h"
#include "shell/save/career_record.h"
#include "shell/save/prefs_file.h"
#include "shell/save/profile_record.h"
#include "shell/screens/kc_board_hi_scores.h"

// Copying the outcome's awards into the career end relies on these two counts matching.
static_assert(LevelOutcome::kAwards == ProfileRecord::kAwardKinds, "the café's awards are the profile's");

namespace {

// The one-button message after a level that did not load.
constexpr const char* kLevelLoadFailedMessage = names::notice::kNoday;

}  // namespace

GameCafeShell::GameCafeShell(PrefsFile& prefs, Navigator& navigator, const ScreenTable& screens)
    : mPrefs(prefs), mNavigator(navigator), mScreens(screens)
{
}

ProfileRecord& GameCafeShell::Profile() const
{
    return mPrefs.GetProfile();
}

CareerMap* GameCafeShell::Career() const
{
    return mScreens.As<CareerMap>(ScreenSlot::Career);
}

void GameCafeShell::RecordLevelResult(const LevelOutcome& outcome)
{
    CareerLevelEnd end;
    end.level = outcome.level;
    end.score = outcome.money;
    // Expert counts both as a win and as expert; Goal counts only as a win.
    end.won = outcome.result == LevelResult::Expert || outcome.result == LevelResult::Goal;
    end.expert = outcome.result == LevelResult::Expert;
    end.hard = outcome.hard;
    std::copy(outcome.awards.begin(), outcome.awards.end(), end.awards.begin());
    const CareerRecord::Entry entry = CareerRecord(mPrefs).Record(end);
    // The clamp is used only for the trace lines. The map is handed the outcome's level unchanged,
    // so level 0 traces as 1 but reaches the map as 0.
    const int level = std::clamp(outcome.level, 1, ProfileRecord::kLastLevel);
    if (entry.newBest)
        mNavigator.Trace("career best %d score %d sum %d row %d", level, outcome.money,
                                  static_cast<int>(entry.sum), entry.row);
    if (entry.won)
        mNavigator.Trace("career won %d progress %d", level, entry.progress);
    if (CareerMap* career = Career())
        career->ShowLevelResult(outcome.level, outcome.money);
}

int GameCafeShell::InsertHiScore(int money)
{
    PrefsFile& prefs = mPrefs;
    // The high score is entered under the current profile's name.
    return prefs.InsertHiScore(true, prefs.GetProfile().name.Get(), money);
}

void GameCafeShell::Save()
{
    // At a day's end, on a frame the player sees: the disk's flushes go behind it.
    mPrefs.SaveInBackground();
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
    // A fresh career record over the save file answers each call; nothing is cached here.
    return CareerRecord(mPrefs).Progress();
}

bool GameCafeShell::IsCareerUpgradeBought(int index) const
{
    // An index out of range reads as not bought.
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

// The café asks for the menus as it leaves a level: they come once the level has gone and their pictures are in.
void GameCafeShell::ShowMenuBackdrop()
{
    mNavigator.ShowAfterLevel();
    mNavigator.Show(ScreenSlot::MenuBackdrop);
}

void GameCafeShell::ShowHiScores(int score, int row)
{
    // The score and row reach the screen before it is shown. If no high-score screen fills the
    // slot, the slot is still asked to show.
    if (KCBoard_HiScores* scores = mScreens.As<KCBoard_HiScores>(ScreenSlot::HiScores))
        scores->TellSurvivalScore(score, row);
    mNavigator.Show(ScreenSlot::HiScores);
}

void GameCafeShell::ShowSurvivalPicker()
{
    mNavigator.Show(ScreenSlot::Survival);
}

void GameCafeShell::ShowMainMenu()
{
    mNavigator.ShowAfterLevel();
    mNavigator.ShowMainMenu();
}

void GameCafeShell::SelectCareerLevel(int level)
{
    if (CareerMap* career = Career())
        career->SelectLevel(level);
}

void GameCafeShell::OnLevelLoadFailed(int level, bool survival)
{
    LogMessage("level %d%s could not be loaded: back to the %s", level, survival ? " (survival)" : "",
               survival ? "survival picker" : "career map");
    // No level was played: the screens come at once.
    mNavigator.Show(ScreenSlot::MenuBackdrop);
    // The backdrop is shown first, then the survival picker or the career map over it. When there
    // is no career map, only the backdrop stays behind the message.
    if (survival) {
        ShowSurvivalPicker();
    } else if (CareerMap* career = Career()) {
        // The map opens on the newest day it offers, not on the day that failed.
        career->ForgetDay();
        mNavigator.Show(ScreenSlot::Career);
    }
    ::ShowMessageBox(kLevelLoadFailedMessage);
}

void GameCafeShell::ClearCareerDay()
{
    if (CareerMap* career = Career())
        career->ForgetDay();
}
