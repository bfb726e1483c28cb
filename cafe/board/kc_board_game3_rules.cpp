// The rules of a café level as the board's hooks run them: time and the hard mode's opening, arrivals, picks,
// goals, survival lives and stages, the mini-game's bonuses, the end test, the result and its recording.

#include <algorithm>
#include <deque>
#include <string_view>

#include "board/items/kc_pick_item.h"
#include "board/level/career_layout.h"
#include "cafe/board/kc_board_game3.h"
#include "cafe/board/mini_game_bonus.h"
#include "cafe/items/kc_boss.h"
#include "cafe/items/kc_client.h"
#include "cafe/items/kc_worker.h"
#include "cafe/items/status_source.h"
#include "cafe/upgrades/cafe_upgrades.h"
#include "cafe/world/cafe_services.h"
#include "cafe/world/cafe_state.h"
#include "cafe/world/cafe_view.h"
#include "engine/app/content_names.h"
#include "engine/app/engine_log.h"
#include "engine/audio/sound_library.h"

namespace {

// How the smiles of the happy bonus wait before they show.
constexpr float kSmileDelay = 0.4f;

const char* ModeName(bool survival, bool hard)
{
    return survival ? "survival" : hard ? "hard" : "career";
}

}  // namespace

// --- time ---

void KCBoard_Game3::UpdateLevelTime()
{
    GameClock& clock = World().Clock();
    if (!CanPlay()) {
        clock.SetStep(0.0f);
        return;
    }
    const int stepMs = mCafe.Services().StepMs();
    float step = static_cast<float>(stepMs / 1000.0);
    const HardModeParams& opening = mCafe.State().hardMode;
    if (mHard && opening.startDelay > mLevelTime && opening.startTimePassedMult > 0.0f)
        step = opening.startDelay / opening.startTimePassedMult * step;
    clock.SetStep(step);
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
    for (int i = 0; i < mCafe.State().hardMode.additionalClients; ++i) {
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
    mRushBonus.Update(World().Clock().Step());
    mCafe.State().tutorial.Update();
    // A career day's guests have all come once its arrivals are spent: its result splash shows when the last
    // leaves, and its text is made while they do.
    if (!mSurvival && !mSplashesPrepared && mEventQueue.IsEmpty()) {
        mSplashesPrepared = true;
        // The failure's splash tells why as things stand; its end sets it again.
        if (const char* cause = mGoals.FailCause(mMoney))
            mCafe.Services().SetText(names::text_variable::kFailCause, mCafe.Services().Text(cause));
        mCafe.View().PrepareResultSplashes();
    }
    if (IsFinished() && !mEndPrepared)
        PrepareLevelEnd();
}

void KCBoard_Game3::PrepareLevelEnd()
{
    // From the frame after the result splash's first, one step a frame: the last guests are leaving and the
    // end's screens come once the board has waited. What the still scene does not show goes first, then the
    // debriefing that will follow sets its texts and makes their images, one a frame, so that none of it lands
    // in the frame that shows it.
    bool more = false;
    const int step = mEndStep++;
    if (step == 0) {
        ReleaseLevelPictures(false);
        more = !mSurvival;
    } else if (step == 1) {
        const LevelResult result = mGoals.Result(mMoney);
        more = mCafe.View().PrepareDebriefing(result == LevelResult::Expert || result == LevelResult::Goal);
    } else {
        more = mCafe.View().PrepareDebriefingStep();
    }
    mEndPrepared = !more;
}

// --- arrivals and picks ---

namespace {

// The clients a visit of the type comes as: standing ones for "client", those at a table for "family"; null for
// any other type.
std::deque<KCClient*>* FreeClientsFor(CafeState& cafe, std::string_view type)
{
    using namespace std::string_view_literals;
    if (type == "client"sv)
        return &cafe.freeStandClients;
    if (type == "family"sv)
        return &cafe.freeSitClients;
    return nullptr;
}

}  // namespace

bool KCBoard_Game3::SpawnClient(const ClientVisitPtr& visit)
{
    CafeState& cafe = mCafe.State();
    if (!visit || !cafe.tutorial.IsActionAllowed(TutorialAction::ClientsArrive))
        return false;
    std::deque<KCClient*>* clients = FreeClientsFor(cafe, visit->type);
    if (!clients || !KCClient::SpawnFromFreeListOf(*clients, visit, 100.0f))
        return false;
    cafe.tutorial.ApplyRule(TutorialKey::ClientPlaced);
    return true;
}

bool KCBoard_Game3::MayPlace(const ClientVisit& visit) const
{
    if (!mCafe.Board().Settings().itemShortcuts)
        return true;
    const std::deque<KCClient*>* clients = FreeClientsFor(mCafe.State(), visit.type);
    return clients && KCClient::Offers(*clients);
}

void KCBoard_Game3::GamePick(KCPickItem* item)
{
    TutorialController& tutorial = mCafe.State().tutorial;
    if (tutorial.IsRunning()) {
        if (!tutorial.IsObjectAllowed(item->GetName())) {
            tutorial.RefusePick(item->GetName());
            return;
        }
        KCBoss* heroine = GetHeroine(World());
        if (heroine && !heroine->GetTasks().empty() && heroine->GetTasks().front() == item)
            return;
    }
    KCBoard_Game::GamePick(item);
}

void KCBoard_Game3::OnPick(KCPickItem* item)
{
    TutorialController& tutorial = mCafe.State().tutorial;
    if (!tutorial.IsActionAllowed(TutorialAction::Everything) || !tutorial.IsObjectAllowed(item->GetName()))
        return;
    if (KCBoss* heroine = GetHeroine(World())) {
        heroine->AddTask(item);
        tutorial.ApplyRule(TutorialKey::PickPassed);
    }
}

void KCBoard_Game3::OnPicksCancelled()
{
    if (mCafe.State().tutorial.IsRunning())
        return;
    if (KCBoss* heroine = GetHeroine(World()))
        heroine->ClearTaskQueue();
}

// --- goals, lives, stages ---

void KCBoard_Game3::CheckGoals()
{
    // Money changes before the level runs (its reset) belong to no goal yet.
    if (mSurvival || !mRunning)
        return;
    mGoals.Check(mMoney);
}

void KCBoard_Game3::LoseLife()
{
    if (mSurvival)
        mSurvivalRun.LoseLife();
}

void KCBoard_Game3::OnResume()
{
    mCafe.View().PlayResumed();
}

void KCBoard_Game3::OnSurvivalDayDone()
{
    mCafe.View().ShowGoalReached();
    const int day = GetDay();
    mCafe.Services().SetTextInt(names::text_variable::kDay, day);
    mCafe.Trace("day %d", day);
    mSurvivalRun.DayDone(day);
}

void KCBoard_Game3::AddMiniGamePiece()
{
    mCafe.View().AddRushPiece();
}

// --- the end ---

bool KCBoard_Game3::IsLevelOver()
{
    if (mSurvival)
        return mSurvivalRun.IsOver();
    return mGoals.IsVipLost() || (NoClientInCafe(mCafe.State()) && mEventQueue.IsEmpty());
}

void KCBoard_Game3::ShowLevelResult()
{
    const char* splash = names::ui::kSuccessSplash;
    const char* cause = nullptr;
    if (mSurvival) {
        splash = names::ui::kSurvEndSplash;
        // Tables still eating pay while the board winds down: the score, and with it its place, is known only
        // when the level is finished.
        mCafe.Services().SetText(names::text_variable::kSurvPlace, u"");
    } else if ((cause = mGoals.FailCause(mMoney))) {
        splash = names::ui::kFailSplash;
    }
    if (cause)
        mCafe.Services().SetText(names::text_variable::kFailCause, mCafe.Services().Text(cause));
    mCafe.View().ShowResultSplash(splash);
    mCafe.Trace("level over %s", splash);
}

void KCBoard_Game3::OnLevelStart()
{
    CafeState& cafe = mCafe.State();
    CafeServices& services = mCafe.Services();
    cafe.tasks.Begin();
    mGoals.Start();
    mLeaving = false;
    mEndStep = 0;
    mEndPrepared = false;
    mSplashesPrepared = false;
    mRushBonus.Reset();
    mCafe.View().PrepareLevel(mSurvival);
    if (mSurvival) {
        services.SetTextInt(names::text_variable::kNormal, mEventQueue.GetDayTarget());
        mUpgrades->ClearSurvivalStates();
        mSurvivalRun.Start();
        cafe.tutorial.GetHud().ShowSkipPanel(false);
    } else {
        services.SetTextInt(names::text_variable::kNormal, mGoals.Params().goal);
        services.SetTextInt(names::text_variable::kExpert, mGoals.Params().expertGoal);
        cafe.tutorial.Start(mLevel);
    }
    services.SetTextInt(names::text_variable::kCafe, GetCafe());
    services.SetTextInt(names::text_variable::kDay, GetDay());
    mCafe.Trace("level start %d %s", mLevel, ModeName(mSurvival, mHard));
    Show();
    mCafe.View().OpenLevel(mStartCutscene);
    ForgetSoundFileAhead();
}

bool KCBoard_Game3::OffersUpgrade() const
{
    return mLevelUpgradeKind != 0 && mLevel == mShell->GetCareerProgress();
}

void KCBoard_Game3::OnLevelEnd()
{
    if (!mSurvival && OffersUpgrade() && mMoney >= mGoals.Params().goal) {
        mShell->AskUpgradeConfirm(names::notice::kUpgrade);
        // The picker finishes the level when it closes.
        mCafe.View().ShowUpgradePicker();
        return;
    }
    FinishLevel();
}

void KCBoard_Game3::OnLevelStopped()
{
    mCafe.View().CloseLevel();
    mCafe.State().tutorial.Stop();
    mSurvivalRun.Stop();
}

void KCBoard_Game3::OnLevelLoadFailed()
{
    mCafe.Trace("level load failed %d", mLoadArgs.level);
    ForgetSoundFileAhead();
    mShell->OnLevelLoadFailed(mLoadArgs.level, mLoadArgs.survival);
}

void KCBoard_Game3::FinishLevel()
{
    // The day's guests and whatever else the still scene does not show are done with: their pictures go before
    // the end's screens make theirs.
    ReleaseLevelPictures(false);
    if (mSurvival) {
        FinishSurvival();
        return;
    }
    const LevelResult result = mGoals.Result(mMoney);
    LevelOutcome outcome{mLevel, mMoney, result, IsHardMode(), {}};
    for (int award = 0; award < LevelOutcome::kAwards; ++award)
        outcome.awards[award] = IsAwardEarned(award);
    mShell->RecordLevelResult(outcome);
    mCafe.Trace("level end result %d money %d", static_cast<int>(result), mMoney);
    mCafe.View().ShowDebriefing(result == LevelResult::Expert || result == LevelResult::Goal);
    mShell->Save();
}

void KCBoard_Game3::FinishSurvival()
{
    // The money now is the score (tables still eating paid while the board wound down): it enters the high
    // scores, and the end page tells its place.
    mSurvivalRun.EnterScore(mMoney);
    mShell->Save();
    // The end page stays until the player goes on; a view without one goes on at once.
    if (!mCafe.View().ShowSurvivalEnd())
        LeaveSurvivalEnd();
}

void KCBoard_Game3::LeaveSurvivalEnd()
{
    // The high scores: the player's row among them, or the table to beat with the score under it.
    Hide();
    mShell->ShowMenuBackdrop();
    mShell->ShowHiScores(mMoney, mSurvivalRun.GetHiScoreRow());
    LeaveLevel();
}

// --- the mini-game's bonuses ---

void KCBoard_Game3::ApplyMiniGameBonus(int type, int factor)
{
    CafeState& cafe = mCafe.State();
    cafe.tutorial.ApplyRule(TutorialKey::BonusApplied);
    KCBoss* heroine = GetHeroine(World());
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
        ChangeAllClientsPatience(cafe, 1, effect.clientPatience, nullptr);
        mCafe.View().ShowSmiles(kSmileDelay);
        break;
    case MiniGameBonus::Clean:
        ChangeAllWorkersTidiness(cafe, 1, effect.workerTidiness);
        mCafe.View().ShowGlobalClean();
        break;
    case MiniGameBonus::Speed:
        if (heroine)
            heroine->StartSpeedBonus(effect.speedSeconds);
        break;
    case MiniGameBonus::Ice:
        mFreezeTimer.Start(effect.freezeSeconds);
        WakeStatusFollowers(cafe);
        mCafe.View().ShowFreeze(effect.freezeSeconds);
        break;
    }
    mCafe.Services().PlaySound(effect.sound);
    mCafe.Trace("bonus %s %d", effect.name, factor);
    if (!mSurvival && !mShell->HasSeenBonusTutorial(type)) {
        mShell->MarkBonusTutorialSeen(type);
        cafe.tutorial.StartBonusTutorial(type);
    }
}

// --- the level's tasks and the way on ---

bool KCBoard_Game3::IsAwardEarned(int award) const
{
    return mGoals.IsAwardEarned(award, mMoney);
}

void KCBoard_Game3::CountDownTask(int type)
{
    const LevelTasks::CountDownResult counted = mCafe.State().tasks.CountDown(type);
    if (counted != LevelTasks::CountDownResult::Unchanged) {
        mCafe.Trace("task %s %d", LevelTasks::TypeName(type), mCafe.State().tasks.remaining[type]);
        if (counted == LevelTasks::CountDownResult::Completed) {
            mCafe.Trace("task complete %s", LevelTasks::TypeName(type));
            mCafe.Services().PlaySound(names::sound::kTaskComplete);
        }
    }
    mCafe.View().RefreshTasks();
}

int KCBoard_Game3::ContinueLevel(bool replay) const
{
    if (mLevel >= career::kLastLevel && !replay)
        return 0;
    return std::clamp(replay ? mLevel : mLevel + 1, 1, career::kLastLevel);
}

void KCBoard_Game3::PrepareContinueCareer(bool replay)
{
    if (const int level = ContinueLevel(replay))
        PrepareLevelStart(level, false);
}

void KCBoard_Game3::ContinueCareer(bool replay)
{
    const int level = ContinueLevel(replay);
    if (level == 0) {
        mCafe.Trace("career done");
        mShell->ClearCareerDay();
        ReturnToMenu();
        return;
    }
    mCafe.Trace("continue %d%s", level, mHard ? " hard" : "");
    mShell->SelectCareerLevel(level);
    StartLevel(level, false, mHard);
}

void KCBoard_Game3::ReturnToMenu()
{
    mCafe.Trace("menu");
    Hide();
    mShell->ShowMenuBackdrop();
    mShell->ShowMainMenu();
    LeaveLevel();
    mCafe.Services().StopSoundGroup(names::sound_group::kGame);
}
