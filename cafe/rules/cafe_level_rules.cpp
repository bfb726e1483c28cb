// The rules of a café level as the board's hooks run them: time and the hard mode's opening, arrivals, picks,
// goals, survival lives and stages, the mini-game's bonuses, the end test, the result and its recording.

#include <algorithm>
#include <deque>
#include <string_view>

#include "board/items/kc_pick_item.h"
#include "board/level/career_layout.h"
#include "board/level/kc_board_game.h"
#include "cafe/items/kc_boss.h"
#include "cafe/items/kc_client.h"
#include "cafe/items/kc_worker.h"
#include "cafe/items/status_source.h"
#include "cafe/rules/cafe_level_rules.h"
#include "cafe/rules/mini_game_bonus.h"
#include "cafe/upgrades/cafe_upgrades.h"
#include "cafe/world/cafe_services.h"
#include "cafe/world/cafe_state.h"
#include "cafe/world/cafe_view.h"
#include "cafe/world/cafe_world.h"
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

CafeLevelRules::CafeLevelRules(CafeWorld& cafe, KCBoard_Game& board, CafeShell* shell)
    : mCafe(cafe),
      mBoard(board),
      mShell(shell ? shell : &mNullShell),
      mRushBonus(cafe),
      mGoals(cafe),
      mFreezeTimer(cafe.Board().Clock(), true),
      mSurvivalRun(cafe),
      mUpgrades(std::make_unique<CafeUpgrades>(cafe))
{
}

CafeLevelRules::~CafeLevelRules() = default;

void CafeLevelRules::SetShell(CafeShell* shell)
{
    mShell = shell ? shell : &mNullShell;
}

// --- the level as the board runs it ---

int CafeLevelRules::GetLevel() const
{
    return mBoard.GetLevel();
}

bool CafeLevelRules::IsSurvival() const
{
    return mBoard.IsSurvival();
}

bool CafeLevelRules::IsHardMode() const
{
    return mBoard.IsHardMode();
}

int CafeLevelRules::GetMoney() const
{
    return mBoard.GetMoney();
}

float CafeLevelRules::GetLevelProgress() const
{
    return mBoard.GetLevelProgress();
}

const std::string& CafeLevelRules::GetFinishCutscene() const
{
    return mBoard.GetFinishCutscene();
}

int CafeLevelRules::AddMoney(int amount)
{
    return mBoard.AddMoney(amount);
}

void CafeLevelRules::Pause()
{
    mBoard.Pause();
}

void CafeLevelRules::Resume()
{
    mBoard.Resume();
}

void CafeLevelRules::TakeKeys()
{
    mBoard.TakeKeys();
}

// --- numbering ---

int CafeLevelRules::DayOf(int level, bool survival, int survivalDay)
{
    if (survival)
        return survivalDay;
    if (const int day = career::DayOf(level))
        return day;
    LogMessage("WARNING: Day Detection FAILED for level %d", level);
    return 1;
}

int CafeLevelRules::GetCafe() const
{
    return KCBoard_Game::ChapterOf(mBoard.GetLevel(), mBoard.IsSurvival());
}

int CafeLevelRules::GetDay() const
{
    return DayOf(mBoard.GetLevel(), mBoard.IsSurvival(), mBoard.GetDay());
}

bool CafeLevelRules::HasUpgrade(const std::string& object, const std::string& kind) const
{
    return mUpgrades->HasUpgrade(object, kind);
}

// --- time ---

int CafeLevelRules::UpdateLevelTime(float& levelTime)
{
    GameClock& clock = mCafe.Board().Clock();
    if (!mBoard.CanPlay()) {
        clock.SetStep(0.0f);
        return 0;
    }
    const int stepMs = mCafe.Services().StepMs();
    float step = static_cast<float>(stepMs / 1000.0);
    const HardModeParams& opening = mCafe.State().hardMode;
    if (mBoard.IsHardMode() && opening.startDelay > levelTime && opening.startTimePassedMult > 0.0f)
        step = opening.startDelay / opening.startTimePassedMult * step;
    clock.SetStep(step);
    const float previous = levelTime;
    levelTime += step;
    // A step that lands exactly on the end of the opening ends it too.
    if (mBoard.IsHardMode() && previous < opening.startDelay && opening.startDelay <= levelTime)
        return opening.additionalClients;
    return 0;
}

void CafeLevelRules::UpdateLevelRules()
{
    mRushBonus.Update(mCafe.Board().Clock().Step());
    mCafe.State().tutorial.Update();
    // A career day's guests have all come once its arrivals are spent: its result splash shows when the last
    // leaves, and its text is made while they do.
    if (!mBoard.IsSurvival() && !mSplashesPrepared && mBoard.GetEventQueue().IsEmpty()) {
        mSplashesPrepared = true;
        // The failure's splash tells why as things stand; its end sets it again.
        if (const char* cause = mGoals.FailCause(mBoard.GetMoney()))
            mCafe.Services().SetText(names::text_variable::kFailCause, mCafe.Services().Text(cause));
        mCafe.View().PrepareResultSplashes();
    }
    if (mBoard.IsFinished() && !mEndPrepared && mCafe.View().TakeFrameDrawn())
        PrepareLevelEnd();
}

void CafeLevelRules::PrepareLevelEnd()
{
    // From the frame after the result splash's first, one step a frame: the last guests are leaving and the
    // end's screens come once the board has waited. What the still scene does not show goes first, then the
    // debriefing that will follow sets its texts and makes their images, one a frame, so that none of it lands
    // in the frame that shows it.
    bool more = false;
    const int step = mEndStep++;
    if (step == 0 && mBoard.ReleaseLevelPicturesStep()) {
        // The pictures held ahead for the day go a share a frame, the rest with the unseen items' below.
        mEndStep = 0;
        more = true;
    } else if (step == 0 && mBoard.ReleaseUnseenLevelPicturesStep()) {
        // Then the unseen items' pictures, a share a frame too.
        mEndStep = 0;
        more = true;
    } else if (step == 0) {
        more = !mBoard.IsSurvival();
    } else if (step == 1) {
        const LevelResult result = mGoals.Result(mBoard.GetMoney());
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

bool CafeLevelRules::SpawnClient(const ClientVisitPtr& visit)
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

bool CafeLevelRules::MayPlace(const ClientVisit& visit) const
{
    if (!mCafe.Board().Settings().itemShortcuts)
        return true;
    const std::deque<KCClient*>* clients = FreeClientsFor(mCafe.State(), visit.type);
    return clients && KCClient::Offers(*clients);
}

bool CafeLevelRules::MayPick(KCPickItem* item)
{
    TutorialController& tutorial = mCafe.State().tutorial;
    if (tutorial.IsRunning()) {
        if (!tutorial.IsObjectAllowed(item->GetName())) {
            tutorial.RefusePick(item->GetName());
            return false;
        }
        KCBoss* heroine = GetHeroine(mCafe.Board());
        if (heroine && !heroine->GetTasks().empty() && heroine->GetTasks().front() == item)
            return false;
    }
    return true;
}

void CafeLevelRules::OnPick(KCPickItem* item)
{
    TutorialController& tutorial = mCafe.State().tutorial;
    if (!tutorial.IsActionAllowed(TutorialAction::Everything) || !tutorial.IsObjectAllowed(item->GetName()))
        return;
    if (KCBoss* heroine = GetHeroine(mCafe.Board())) {
        heroine->AddTask(item);
        tutorial.ApplyRule(TutorialKey::PickPassed);
    }
}

void CafeLevelRules::OnPicksCancelled()
{
    if (mCafe.State().tutorial.IsRunning())
        return;
    if (KCBoss* heroine = GetHeroine(mCafe.Board()))
        heroine->ClearTaskQueue();
}

// --- goals, lives, stages ---

void CafeLevelRules::CheckGoals()
{
    // Money changes before the level runs (its reset) belong to no goal yet.
    if (mBoard.IsSurvival() || !mBoard.IsPlaying())
        return;
    mGoals.Check(mBoard.GetMoney());
}

void CafeLevelRules::LoseLife()
{
    if (mBoard.IsSurvival())
        mSurvivalRun.LoseLife();
}

void CafeLevelRules::OnResume()
{
    mCafe.View().PlayResumed();
}

void CafeLevelRules::OnSurvivalDayDone()
{
    mCafe.View().ShowGoalReached();
    const int day = GetDay();
    mCafe.Services().SetTextInt(names::text_variable::kDay, day);
    mCafe.Trace("day %d", day);
    mSurvivalRun.DayDone(day);
}

void CafeLevelRules::AddMiniGamePiece()
{
    mCafe.View().AddRushPiece();
}

// --- the end ---

bool CafeLevelRules::IsLevelOver() const
{
    if (mBoard.IsSurvival())
        return mSurvivalRun.IsOver();
    return mGoals.IsVipLost() || (NoClientInCafe(mCafe.State()) && mBoard.GetEventQueue().IsEmpty());
}

void CafeLevelRules::ShowLevelResult()
{
    const char* splash = names::ui::kSuccessSplash;
    const char* cause = nullptr;
    if (mBoard.IsSurvival()) {
        splash = names::ui::kSurvEndSplash;
        // Tables still eating pay while the board winds down: the score, and with it its place, is known only
        // when the level is finished.
        mCafe.Services().SetText(names::text_variable::kSurvPlace, u"");
    } else if ((cause = mGoals.FailCause(mBoard.GetMoney()))) {
        splash = names::ui::kFailSplash;
    }
    if (cause)
        mCafe.Services().SetText(names::text_variable::kFailCause, mCafe.Services().Text(cause));
    mCafe.View().ShowResultSplash(splash);
    // The end's preparation starts once the splash's first frame is drawn, not with an update caught up in it.
    mCafe.View().TakeFrameDrawn();
    mCafe.Trace("level over %s", splash);
}

void CafeLevelRules::OnLevelStart()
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
    mCafe.View().PrepareLevel(mBoard.IsSurvival());
    if (mBoard.IsSurvival()) {
        services.SetTextInt(names::text_variable::kNormal, mBoard.GetEventQueue().GetDayTarget());
        mUpgrades->ClearSurvivalStates();
        mSurvivalRun.Start();
        cafe.tutorial.GetHud().ShowSkipPanel(false);
    } else {
        services.SetTextInt(names::text_variable::kNormal, mGoals.Params().goal);
        services.SetTextInt(names::text_variable::kExpert, mGoals.Params().expertGoal);
        cafe.tutorial.Start(mBoard.GetLevel());
    }
    services.SetTextInt(names::text_variable::kCafe, GetCafe());
    services.SetTextInt(names::text_variable::kDay, GetDay());
    mCafe.Trace("level start %d %s", mBoard.GetLevel(), ModeName(mBoard.IsSurvival(), mBoard.IsHardMode()));
    mBoard.Show();
    mCafe.View().OpenLevel(mBoard.GetStartCutscene());
    ForgetSoundFileAhead();
}

bool CafeLevelRules::OffersUpgrade() const
{
    return mLevelUpgradeKind != 0 && mBoard.GetLevel() == mShell->GetCareerProgress();
}

void CafeLevelRules::OnLevelEnd()
{
    if (!mBoard.IsSurvival() && OffersUpgrade() && mBoard.GetMoney() >= mGoals.Params().goal) {
        mShell->AskUpgradeConfirm(names::notice::kUpgrade);
        // The picker finishes the level when it closes.
        mCafe.View().ShowUpgradePicker();
        return;
    }
    FinishLevel();
}

void CafeLevelRules::OnLevelStopped()
{
    mCafe.View().CloseLevel();
    mCafe.State().tutorial.Stop();
    mSurvivalRun.Stop();
}

void CafeLevelRules::OnLevelLoadFailed(int level, bool survival)
{
    mCafe.Trace("level load failed %d", level);
    ForgetSoundFileAhead();
    mShell->OnLevelLoadFailed(level, survival);
}

void CafeLevelRules::FinishLevel()
{
    // The day's guests and whatever else the still scene does not show are done with: their pictures go before
    // the end's screens make theirs.
    mBoard.ReleaseLevelPictures(false);
    if (mBoard.IsSurvival()) {
        FinishSurvival();
        return;
    }
    const LevelResult result = mGoals.Result(mBoard.GetMoney());
    LevelOutcome outcome{mBoard.GetLevel(), mBoard.GetMoney(), result, IsHardMode(), {}};
    for (int award = 0; award < LevelOutcome::kAwards; ++award)
        outcome.awards[award] = IsAwardEarned(award);
    mShell->RecordLevelResult(outcome);
    mCafe.Trace("level end result %d money %d", static_cast<int>(result), mBoard.GetMoney());
    mCafe.View().ShowDebriefing(result == LevelResult::Expert || result == LevelResult::Goal);
    mShell->Save();
}

void CafeLevelRules::FinishSurvival()
{
    // The money now is the score (tables still eating paid while the board wound down): it enters the high
    // scores, and the end page tells its place.
    mSurvivalRun.EnterScore(mBoard.GetMoney());
    mShell->Save();
    // The end page stays until the player goes on; a view without one goes on at once.
    if (!mCafe.View().ShowSurvivalEnd())
        LeaveSurvivalEnd();
}

void CafeLevelRules::LeaveSurvivalEnd()
{
    // The high scores: the player's row among them, or the table to beat with the score under it.
    mBoard.Hide();
    mShell->ShowMenuBackdrop();
    mShell->ShowHiScores(mBoard.GetMoney(), mSurvivalRun.GetHiScoreRow());
    mBoard.LeaveLevel();
}

// --- the mini-game's bonuses ---

void CafeLevelRules::ApplyMiniGameBonus(int type, int factor)
{
    CafeState& cafe = mCafe.State();
    cafe.tutorial.ApplyRule(TutorialKey::BonusApplied);
    KCBoss* heroine = GetHeroine(mCafe.Board());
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
    if (!mBoard.IsSurvival() && !mShell->HasSeenBonusTutorial(type)) {
        mShell->MarkBonusTutorialSeen(type);
        cafe.tutorial.StartBonusTutorial(type);
    }
}

// --- the level's tasks and the way on ---

bool CafeLevelRules::IsAwardEarned(int award) const
{
    return mGoals.IsAwardEarned(award, mBoard.GetMoney());
}

void CafeLevelRules::CountDownTask(int type)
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

int CafeLevelRules::ContinueLevel(bool replay) const
{
    if (mBoard.GetLevel() >= career::kLastLevel && !replay)
        return 0;
    return std::clamp(replay ? mBoard.GetLevel() : mBoard.GetLevel() + 1, 1, career::kLastLevel);
}

void CafeLevelRules::PrepareContinueCareer(bool replay)
{
    if (const int level = ContinueLevel(replay))
        mBoard.PrepareLevelStart(level, false);
}

void CafeLevelRules::ContinueCareer(bool replay)
{
    const int level = ContinueLevel(replay);
    if (level == 0) {
        mCafe.Trace("career done");
        mShell->ClearCareerDay();
        ReturnToMenu();
        return;
    }
    mCafe.Trace("continue %d%s", level, mBoard.IsHardMode() ? " hard" : "");
    mShell->SelectCareerLevel(level);
    mBoard.StartLevel(level, false, mBoard.IsHardMode());
}

void CafeLevelRules::ReturnToMenu()
{
    mCafe.Trace("menu");
    mBoard.Hide();
    mShell->ShowMenuBackdrop();
    mShell->ShowMainMenu();
    mBoard.LeaveLevel();
    mCafe.Services().StopSoundGroup(names::sound_group::kGame);
}
