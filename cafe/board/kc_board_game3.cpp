/*
 * Ties the café board to its world. The constructor has the world build the level rules and
 * records a pointer to them, and most board hooks then forward straight to those rules or to the
 * read-ahead of the level's pictures and music. Key-ups pass through the base board, then the
 * developer keys when debugging is on, then the view. PullVisitsAhead brings queued visits in
 * early, and stops pulling a kind once one of its visits finds no place.
 */
#include "cafe/board/kc_board_game3.h"

#include "cafe/rules/cafe_developer_keys.h"
#include "cafe/world/cafe_state.h"
#include "cafe/world/cafe_view.h"
#include "engine/app/dev_settings.h"
#include "engine/app/engine_random.h"

KCBoard_Game3::KCBoard_Game3(CafeShell* shell, CafeServices* services, EngineRandomSource* random)
    : KCBoard_Game(services), mCafe(World(), random ? *random : ProcessRandomSource(), [this, shell](CafeWorld& cafe) {
          auto rules = std::make_unique<CafeLevelRules>(cafe, *this, shell);
          mRules = rules.get();
          return rules;
      })
{
}

KCBoard_Game3::~KCBoard_Game3()
{
    // A level still loading writes the café's state: it must be done first. The level's items and the screen's
    // dialogs reach the café's world until they are gone, so they go while it is still there.
    WaitForLoader();
    UnloadLevel();
    RemoveAllChildren(true, false);
}

void KCBoard_Game3::SetShell(CafeShell* shell)
{
    mRules->SetShell(shell);
}

void KCBoard_Game3::SetServices(CafeServices* services)
{
    World().SetServices(services);
}

// --- what the view shows ---

bool KCBoard_Game3::IsSceneHidden()
{
    return mCafe.View().HidesScene();
}

void KCBoard_Game3::OnKeyUp(int key)
{
    KCBoard_Game::OnKeyUp(key);
    // The developer keys are built and tried only with debugging on. When they take the key, the
    // view never sees it.
    if (DebugSettings::IsDebugEnabled() && CafeDeveloperKeys(mCafe, *mRules).OnKey(key))
        return;
    mCafe.View().OnBoardKeyUp(key);
}

// --- the day's read-ahead ---

void KCBoard_Game3::OnLevelLoadStarting()
{
    mReadAhead.OnLoadStarting(mLoadArgs.survival);
    mCafe.View().DecodeOpeningAhead();
}

void KCBoard_Game3::BeginLevelPictures(XmlNode sceneRoot, XmlNode level)
{
    mReadAhead.Begin(sceneRoot, level, mSurvival, ChapterOf(mLevel, mSurvival));
}

void KCBoard_Game3::ReleaseHeldLevelPictures()
{
    mReadAhead.Release();
}

bool KCBoard_Game3::ReleaseHeldLevelPicturesStep()
{
    return mReadAhead.ReleaseStep();
}

void KCBoard_Game3::WaitForLevelPictures()
{
    mReadAhead.Wait();
}

// --- the rules' hooks ---

void KCBoard_Game3::LoadGameConfig(XmlNode root)
{
    mRules->LoadGameConfig(root);
}

void KCBoard_Game3::UnloadGameConfig()
{
    mRules->UnloadGameConfig();
}

void KCBoard_Game3::LoadLevelData(XmlNode sceneRoot, XmlNode level)
{
    mRules->LoadLevelData(sceneRoot, level);
    // Music is read only after the rules have read the level's data. LevelRead then tells the
    // read-ahead that the level is read.
    mReadAhead.ReadMusic();
    mReadAhead.LevelRead();
}

void KCBoard_Game3::UnloadLevelData()
{
    // The held pictures are let go before the rules drop the level's data.
    mReadAhead.Release();
    mRules->UnloadLevelData();
}

void KCBoard_Game3::UpdateLevelTime()
{
    // A zero from the rules means no visit is pulled this frame.
    if (const int visits = mRules->UpdateLevelTime(mLevelTime))
        PullVisitsAhead(visits);
}

void KCBoard_Game3::PullVisitsAhead(int count)
{
    // A visit that finds no place keeps its time and comes when it falls due; only its kind stops being pulled.
    unsigned kinds = KCEventQueue::kAllKinds;
    // Each pass uses one of the count, whether or not it spawns. For example, with count 3, if a
    // kind-2 visit finds no place, bit 2 is cleared and the next peek looks only at the remaining
    // kinds.
    for (int i = 0; i < count; ++i) {
        int kind = 0;
        ClientVisitPtr visit = mEventQueue.PeekEarliest(kind, kinds);
        // When no visit is left among the allowed kinds, the loop ends before count is reached.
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
    mRules->UpdateLevelRules();
}

void KCBoard_Game3::CheckGoals()
{
    mRules->CheckGoals();
}

bool KCBoard_Game3::IsLevelOver()
{
    return mRules->IsLevelOver();
}

void KCBoard_Game3::ShowLevelResult()
{
    mRules->ShowLevelResult();
}

void KCBoard_Game3::OnLevelStart()
{
    mRules->OnLevelStart();
}

void KCBoard_Game3::OnLevelEnd()
{
    mRules->OnLevelEnd();
}

void KCBoard_Game3::OnLevelStopped()
{
    mRules->OnLevelStopped();
}

void KCBoard_Game3::OnLevelLoadFailed()
{
    mRules->OnLevelLoadFailed(mLoadArgs.level, mLoadArgs.survival);
}

void KCBoard_Game3::OnSurvivalDayDone()
{
    mRules->OnSurvivalDayDone();
}

void KCBoard_Game3::OnResume()
{
    mRules->OnResume();
}

bool KCBoard_Game3::SpawnClient(const ClientVisitPtr& visit)
{
    return mRules->SpawnClient(visit);
}

bool KCBoard_Game3::MayPlace(const ClientVisit& visit) const
{
    return mRules->MayPlace(visit);
}

void KCBoard_Game3::GamePick(KCPickItem* item)
{
    // A pick the rules refuse never reaches the base board.
    if (mRules->MayPick(item))
        KCBoard_Game::GamePick(item);
}

void KCBoard_Game3::OnPick(KCPickItem* item)
{
    mRules->OnPick(item);
}

void KCBoard_Game3::OnPicksCancelled()
{
    mRules->OnPicksCancelled();
}
