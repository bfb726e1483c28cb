// The rules of a café level as the board's hooks run them: time and the hard mode's opening, arrivals, picks,
// goals, survival lives and stages, the mini-game's bonuses, the end test, the result and its recording.

#include <algorithm>

#include "board/items/kc_pick_item.h"
#include "cafe/board/kc_board_game3.h"
#include "cafe/board/mini_game_bonus.h"
#include "cafe/hud/kboard_hud.h"
#include "cafe/items/kc_boss.h"
#include "cafe/items/kc_client.h"
#include "cafe/items/kc_worker.h"
#include "engine/app/engine_log.h"
#include "engine/app/kc_engine.h"
#include "engine/effects/game_clock.h"
#include "engine/text/kc_text_vars.h"
#include "engine/text/loc_table.h"

namespace {

// How the smiles of the happy bonus wait before they show.
constexpr float kSmileDelay = 0.4f;
// The survival high-score table's rows: a money entered below this row is shown there.
constexpr int kHiScoreRows = 14;

const char* ModeName(bool survival, bool hard)
{
    return survival ? "survival" : hard ? "hard" : "career";
}

}  // namespace

// --- time ---

void KCBoard_Game3::UpdateLevelTime()
{
    if (!CanPlay()) {
        FrameTime = 0.0f;
        return;
    }
    const int stepMs = gKCEngine ? gKCEngine->mFrameTime : 10;
    float step = static_cast<float>(stepMs / 1000.0);
    const HardModeParams& opening = Cafe().hardMode;
    if (mHard && opening.startDelay > mLevelTime && opening.startTimePassedMult > 0.0f)
        step = opening.startDelay / opening.startTimePassedMult * step;
    FrameTime = step;
    const float previous = mLevelTime;
    mLevelTime += step;
    // A step that lands exactly on the end of the opening ends it too.
    if (mHard && previous < opening.startDelay && opening.startDelay <= mLevelTime)
        PullOpeningVisits();
}

void KCBoard_Game3::PullOpeningVisits()
{
    // A visit that finds no place keeps its time and comes when it falls due; only its kind stops being pulled.
    unsigned kinds = KCEventQueue::kAllKinds;
    for (int i = 0; i < Cafe().hardMode.additionalClients; ++i) {
        int kind = 0;
        ClientVisitPtr visit = mEventQueue.PeekEarliest(kind, kinds);
        if (!visit)
            break;
        if (SpawnClient(visit))
            mEventQueue.PopAhead(kind);
        else
            kinds &= ~(1u << kind);
    }
}

void KCBoard_Game3::UpdateLevelRules()
{
    mRushBonus.Update();
    Cafe().tutorial.Update();
}

// --- arrivals and picks ---

bool KCBoard_Game3::SpawnClient(const ClientVisitPtr& visit)
{
    if (!visit || !Cafe().tutorial.IsActionAllowed(TutorialAction::ClientsArrive))
        return false;
    bool placed = false;
    if (visit->type == "client")
        placed = SpawnStandClient(visit, 100.0f);
    else if (visit->type == "family")
        placed = SpawnSitClient(visit, 100.0f);
    if (placed)
        Cafe().tutorial.ApplyRule(TutorialKey::ClientPlaced);
    return placed;
}

void KCBoard_Game3::GamePick(KCPickItem* item)
{
    const TutorialController& tutorial = Cafe().tutorial;
    if (tutorial.IsRunning()) {
        if (!tutorial.IsObjectAllowed(item->GetName()))
            return;
        KCBoss* heroine = GetHeroine();
        if (heroine && !heroine->GetTasks().empty() && heroine->GetTasks().front() == item)
            return;
    }
    KCBoard_Game::GamePick(item);
}

void KCBoard_Game3::OnPick(KCPickItem* item)
{
    TutorialController& tutorial = Cafe().tutorial;
    if (!tutorial.IsActionAllowed(TutorialAction::Everything) || !tutorial.IsObjectAllowed(item->GetName()))
        return;
    if (KCBoss* heroine = GetHeroine()) {
        heroine->AddTask(item);
        tutorial.ApplyRule(TutorialKey::PickPassed);
    }
}

void KCBoard_Game3::OnPicksCancelled()
{
    if (Cafe().tutorial.IsRunning())
        return;
    if (KCBoss* heroine = GetHeroine())
        heroine->ClearTaskQueue();
}

// --- goals, lives, stages ---

void KCBoard_Game3::CheckGoals()
{
    // Money changes before the level runs (its reset) belong to no goal yet.
    if (mSurvival || !mRunning)
        return;
    if (!mGoalReached) {
        if (mMoney >= mLevelParams.goal) {
            mHud->ShowGoalReached();
            mGoalReached = true;
            CafeTrace("goal reached %d", mMoney);
        }
        return;
    }
    if (!mExpertReached && mMoney >= mLevelParams.expertGoal) {
        mHud->ShowExpertReached();
        mExpertReached = true;
        CafeTrace("expert reached %d", mMoney);
    }
}

void KCBoard_Game3::LoseLife()
{
    if (!mSurvival)
        return;
    --mLives;
    if (mLives >= 0)
        mHud->SetLives(mLives);
    CafeTrace("lives %d", mLives);
}

void KCBoard_Game3::OnSurvivalDayDone()
{
    mHud->ShowGoalReached();
    const int day = GetDay();
    SetTextInt("day", day);
    CafeTrace("day %d", day);
    if (mUpgradeStageCursor < mUpgradeStages.size() && day == mUpgradeStages[mUpgradeStageCursor].num) {
        mQueuedUpgradeKinds.push_back(mUpgradeStages[mUpgradeStageCursor].upgradeKind);
        mHud->ShowUpgradeButton(true);
        ++mUpgradeStageCursor;
    }
}

void KCBoard_Game3::AddMiniGamePiece()
{
    mMiniGame->AddRushPiece();
}

// --- the end ---

bool KCBoard_Game3::IsLevelOver()
{
    if (mSurvival)
        return mLives < 0;
    return mVipLost || (NoClientInCafe() && mEventQueue.IsEmpty());
}

void KCBoard_Game3::ShowLevelResult()
{
    const char* splash = "success_splash";
    const char* cause = nullptr;
    if (mSurvival) {
        splash = "surv_end_splash";
    } else if (mVipLost) {
        splash = "fail_splash";
        cause = "mn00_debrief_fail_vip";
    } else if (mMoney < mLevelParams.goal) {
        splash = "fail_splash";
        cause = "mn00_debrief_fail_goal";
    }
    if (cause && gKCEngine && gKCEngine->GetTextVars() && gKCEngine->GetLocTable())
        gKCEngine->GetTextVars()->Set("fail_cause", gKCEngine->GetLocTable()->Get(cause));
    mHud->ShowResultSplash(splash);
    CafeTrace("level over %s", splash);
}

void KCBoard_Game3::OnLevelStart()
{
    CafeState& cafe = Cafe();
    cafe.tasks.Begin();
    mExpertReached = false;
    mGoalReached = false;
    mVipLost = false;
    mLeaving = false;
    mRushBonus.Reset();
    mHud->SetMode(mSurvival);
    mMiniGame->StartLevel();
    if (mSurvival) {
        SetTextInt("normal", mEventQueue.GetDayTarget());
        mQueuedUpgradeKinds.clear();
        mUpgradeStageCursor = 0;
        std::fill(std::begin(mUpgradeStates), std::end(mUpgradeStates), uint8_t{0});
        mLives = kSurvivalLives;
        mHud->SetLives(mLives);
        if (auto* skip = dynamic_cast<KCCandyWidget*>(mHud->FindNamed("skip_tutorial_dlg")))
            skip->Hide();
    } else {
        SetTextInt("normal", mLevelParams.goal);
        SetTextInt("expert", mLevelParams.expertGoal);
        cafe.tutorial.Start(mLevel);
    }
    SetTextInt("cafe", GetCafe());
    SetTextInt("day", GetDay());
    CafeTrace("level start %d %s", mLevel, ModeName(mSurvival, mHard));
    Show();
    if (!mStartCutscene.empty())
        mComix->Play(mStartCutscene, ComixRole::Start);
    else
        BeginLevelPlay();
}

bool KCBoard_Game3::OffersUpgrade() const
{
    return mLevelUpgradeKind != 0 && mLevel == mShell->GetCareerProgress();
}

void KCBoard_Game3::OnLevelEnd()
{
    if (!mSurvival && OffersUpgrade() && mMoney >= mLevelParams.goal) {
        mShell->AskUpgradeConfirm("upgrade");
        // The picker finishes the level when it closes.
        ShowUpgradePicker();
        return;
    }
    FinishLevel();
}

void KCBoard_Game3::OnLevelStopped()
{
    mHud->Hide();
    mHud->HideAll();
    Cafe().tutorial.Stop();
    mQueuedUpgradeKinds.clear();
}

LevelResult KCBoard_Game3::CareerResult() const
{
    if (mVipLost)
        return LevelResult::VipLost;
    if (mMoney >= mLevelParams.expertGoal)
        return LevelResult::Expert;
    if (mMoney >= mLevelParams.goal)
        return LevelResult::Goal;
    return LevelResult::GoalMissed;
}

void KCBoard_Game3::OnLevelLoadFailed()
{
    CafeTrace("level load failed %d", mLoadArgs.level);
    mShell->OnLevelLoadFailed(mLoadArgs.level, mLoadArgs.survival);
}

void KCBoard_Game3::FinishLevel()
{
    if (mSurvival) {
        Hide();
        mShell->ShowMenuBackdrop();
        const int row = mShell->InsertHiScore(mMoney);
        CafeTrace("level end survival money %d row %d", mMoney, row);
        if (row >= 0 && row < kHiScoreRows)
            mShell->ShowHiScores();
        else
            mShell->ShowSurvivalPicker();
    } else {
        const LevelResult result = CareerResult();
        LevelOutcome outcome{mLevel, mMoney, result, IsHardMode(), {}};
        for (int award = 0; award < LevelOutcome::kAwards; ++award)
            outcome.awards[award] = Cafe().tasks.IsAwardEarned(award);
        mShell->RecordLevelResult(outcome);
        CafeTrace("level end result %d money %d", static_cast<int>(result), mMoney);
        if (result == LevelResult::Expert || result == LevelResult::Goal)
            mDebriefing->Show();
        else
            mDebriefingFail->Show();
    }
    mShell->Save();
}

// --- the mini-game's bonuses ---

void KCBoard_Game3::ApplyMiniGameBonus(int type, int factor)
{
    CafeState& cafe = Cafe();
    cafe.tutorial.ApplyRule(TutorialKey::BonusApplied);
    KCBoss* heroine = GetHeroine();
    const MiniGameBonusEffect effect = MiniGameBonusOf(type, factor, cafe.bonus, HasUpgrade("bonus", "money"),
                                                       heroine ? heroine->GetParams() : nullptr);
    if (!*effect.sound) {
        LogMessage("WARNING: unknown mini-game bonus %d", type);
        return;
    }
    switch (static_cast<MiniGameBonus>(type)) {
    case MiniGameBonus::Coin:
        AddMoney(effect.money);
        break;
    case MiniGameBonus::Happy:
        ChangeAllClientsPatience(1, effect.clientPatience, nullptr);
        mHud->SetSmileDelay(kSmileDelay);
        break;
    case MiniGameBonus::Clean:
        ChangeAllWorkersTidiness(1, effect.workerTidiness);
        mHud->ShowGlobalClean();
        break;
    case MiniGameBonus::Speed:
        if (heroine)
            heroine->StartSpeedBonus(effect.speedSeconds);
        break;
    case MiniGameBonus::Ice:
        mFreezeTimer.Start(effect.freezeSeconds);
        mHud->ShowFreeze(effect.freezeSeconds);
        break;
    }
    PlaySound(effect.sound);
    CafeTrace("bonus %s %d", effect.name, factor);
    if (!mSurvival && !mShell->HasSeenBonusTutorial(type)) {
        mShell->MarkBonusTutorialSeen(type);
        cafe.tutorial.StartBonusTutorial(type);
    }
}
