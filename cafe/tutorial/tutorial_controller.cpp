/*
 * Runs a tutorial as a table of steps, each waiting for a key such as a delay, a dialog button or
 * the end of an overlay fade. ApplyRule queues keys, and Fire matches each one against the current
 * step or its alternatives, applies that step's locks, dialogs, piece and callback, starts its
 * delay and moves on. Update drives the overlay fades and fires the Delay key. The locked action
 * bits and object names are what IsActionLocked and IsObjectAllowed answer from. The HUD and
 * mini-game come from the café's view unless the controller holds its own.
 */
#include "cafe/tutorial/tutorial_controller.h"

#include "board/world/board_world.h"
#include "cafe/tutorial/tutorial_mini_game.h"
#include "cafe/tutorial/tutorial_tables.h"
#include "cafe/world/cafe_services.h"
#include "cafe/world/cafe_view.h"
#include "cafe/world/cafe_world.h"
#include "engine/app/content_names.h"
#include "engine/app/dev_settings.h"
#include "engine/app/engine_log.h"

// The board's world asks the tutorial's action gate about every action at once by this id.
static_assert(BoardWorld::kEveryAction == static_cast<int>(TutorialAction::Everything));

namespace {

constexpr int kMainTutorialLevel = 1;

// The developer switch that keeps every tutorial from starting.
bool TutorialsSwitchedOff()
{
    const DebugSettings* settings = DebugSettings::Get();
    return settings && settings->NoTutorial;
}

}  // namespace

std::vector<std::string> SplitTutorialList(const std::string& list)
{
    std::vector<std::string> parts;
    std::size_t begin = 0;
    // "a;;b;" gives "a" and "b": empty parts before, between or after separators are skipped, and
    // an empty list gives none.
    while (begin <= list.size()) {
        std::size_t end = list.find(';', begin);
        if (end == std::string::npos)
            end = list.size();
        if (end > begin)
            parts.push_back(list.substr(begin, end - begin));
        begin = end + 1;
    }
    return parts;
}

TutorialController::TutorialController(CafeWorld& world) : mWorld(world), mStepDelay(world.Board().Clock(), false) {}

TutorialHud& TutorialController::GetHud()
{
    if (mHud)
        return *mHud;
    TutorialHud* view = mWorld.View().GetTutorialHud();
    // With no HUD from the view, mNoHud is used, so callers always have a HUD to call.
    return view ? *view : mNoHud;
}

TutorialMiniGame* TutorialController::GetMiniGame() const
{
    return mMiniGame ? mMiniGame : mWorld.View().GetTutorialMiniGame();
}

std::uint32_t TutorialController::Bit(TutorialAction action)
{
    const int id = static_cast<int>(action);
    // Action 3 gives bit 8. Ids 0 and past Everything give no bit, so locking or unlocking them
    // changes nothing.
    return id >= 1 && id <= static_cast<int>(TutorialAction::Everything) ? 1u << id : 0u;
}

void TutorialController::Clear()
{
    mTable = nullptr;
    mStepIndex = 0;
    mScriptedCursor = 0;
    mLockedActions = 0;
    mLockedObjects.clear();
    // A table that replaces another does not wait for the delay of the step it interrupted.
    mStepDelay.Start(0.0f);
    mPendingKeys.clear();
}

void TutorialController::Run(const TutorialTable* table)
{
    Clear();
    mTable = table;
    if (mTable)
        ApplyRule(TutorialKey::Delay);
}

void TutorialController::Start(int level)
{
    Clear();
    // Only level 1 runs the main table and shows the skip panel; on any other level, or with
    // tutorials switched off, the panel is hidden.
    const bool runs = level == kMainTutorialLevel && !TutorialsSwitchedOff();
    GetHud().ShowSkipPanel(runs);
    if (runs)
        Run(&MainTutorialTable());
}

void TutorialController::StartBonusTutorial(int type)
{
    const TutorialTable* table = BonusTutorialTable(type);
    if (!table || TutorialsSwitchedOff())
        return;
    // Only its dialog's button ends a bonus tutorial's lock of everything: without the dialog the game would
    // stand still for good.
    for (const TutorialStep& step : table->steps) {
        for (const std::string& name : SplitTutorialList(step.showDialogs)) {
            if (!GetHud().HasDialog(name)) {
                LogMessage("WARNING: the HUD has no tutorial dialog <%s>: the bonus tutorial %d is not shown",
                           name.c_str(), type);
                return;
            }
        }
    }
    Run(table);
}

void TutorialController::NotifyTutorialButton()
{
    ApplyRule(TutorialKey::DialogButton);
}

void TutorialController::RefusePick(const std::string& name)
{
    mWorld.Trace("tutorial refused %s", name.c_str());
    mWorld.Services().PlaySound(names::sound::kClickRefused);
    GetHud().NudgeShownDialogs();
}

void TutorialController::ApplyRule(TutorialKey key)
{
    if (key != TutorialKey::Delay)
        mWorld.Trace("tutorial key %d", static_cast<int>(key));
    mPendingKeys.push_back(key);
    // A key fired by a step's own callback (or anything it starts) is taken after that step, against the step
    // that follows it.
    if (mApplying)
        return;
    mApplying = true;
    // Keys are taken in the order they were fired, each against the step that is current at that
    // moment.
    while (!mPendingKeys.empty()) {
        const TutorialKey next = mPendingKeys.front();
        mPendingKeys.pop_front();
        Fire(next);
    }
    mApplying = false;
}

bool TutorialController::Matches(const TutorialStep& step, TutorialKey key) const
{
    // A Delay step matches any key once its delay has run out, not only the Delay key.
    if (step.key == TutorialKey::Delay)
        return !mStepDelay.IsPending();
    return step.key == key;
}

void TutorialController::Fire(TutorialKey key)
{
    if (!mTable)
        return;
    const int count = static_cast<int>(mTable->steps.size());
    if (mStepIndex < 0 || mStepIndex >= count) {
        Finish();
        return;
    }
    const TutorialStep& step = mTable->steps[static_cast<std::size_t>(mStepIndex)];
    const TutorialStep* chosen = Matches(step, key) ? &step : nullptr;
    bool alternative = false;
    // The main step is tried first, then its alternatives in order; the first that matches is
    // taken.
    for (std::size_t i = 0; !chosen && i < step.alternatives.size(); ++i) {
        if (Matches(step.alternatives[i], key)) {
            chosen = &step.alternatives[i];
            alternative = true;
        }
    }
    if (!chosen)
        return;

    const int index = mStepIndex;
    const TutorialTable* table = mTable;
    LogMessage("ApplyRule: %d%s", index, alternative ? "(alt)" : "");
    mWorld.Trace("tutorial step %d%s", index, alternative ? " alt" : "");
    Apply(*chosen);
    // The step's callback may have ended the tutorial or started another.
    if (mTable != table)
        return;
    mStepDelay.Start(chosen->delay);
    // A nextStep below 0 means the following step. An index at or past the end finishes the
    // tutorial: nextStep 5 in a 5-step table ends it.
    mStepIndex = chosen->nextStep < 0 ? index + 1 : chosen->nextStep;
    if (mStepIndex >= count)
        Finish();
}

void TutorialController::Apply(const TutorialStep& step)
{
    // Locks come before unlocks, so an action or object named in both lists ends unlocked.
    for (TutorialAction action : step.lockActions)
        mLockedActions |= Bit(action);
    for (TutorialAction action : step.unlockActions)
        mLockedActions &= ~Bit(action);
    for (std::string& name : SplitTutorialList(step.lockObjects))
        mLockedObjects.insert(std::move(name));
    for (const std::string& name : SplitTutorialList(step.unlockObjects))
        mLockedObjects.erase(name);
    TutorialHud& hud = GetHud();
    for (const std::string& name : SplitTutorialList(step.showDialogs))
        hud.ShowDialog(name, true);
    for (const std::string& name : SplitTutorialList(step.hideDialogs))
        hud.ShowDialog(name, false);
    if (TutorialMiniGame* miniGame = GetMiniGame(); step.enablePiece != 0 && miniGame)
        miniGame->EnablePiece(step.enablePiece);
    // The callback runs last, with the step's locks and dialogs already in place; keys it fires
    // wait in the queue.
    if (step.callback)
        step.callback(*this);
}

bool TutorialController::IsActionLocked(TutorialAction action) const
{
    // The Everything bit locks every action; an action with no bit of its own is locked only by
    // it.
    return (mLockedActions & (Bit(TutorialAction::Everything) | Bit(action))) != 0;
}

bool TutorialController::IsObjectAllowed(const std::string& name) const
{
    return !mTable || !mLockedObjects.contains(name);
}

int TutorialController::NextScriptedValue()
{
    // Gives -1 when no table runs or its scripted values are used up; each other call moves the
    // cursor one on.
    if (!mTable || mScriptedCursor < 0 || mScriptedCursor >= static_cast<int>(mTable->scriptedValues.size()))
        return -1;
    return mTable->scriptedValues[static_cast<std::size_t>(mScriptedCursor++)];
}

float TutorialController::RushTimeout(float configured) const
{
    if (!mTable || mStepIndex < 0 || mStepIndex >= static_cast<int>(mTable->steps.size()))
        return configured;
    const float own = mTable->steps[static_cast<std::size_t>(mStepIndex)].rushTimeout;
    // A step's rushTimeout above 0 replaces the configured one only while that step is current.
    return own > 0.0f ? own : configured;
}

void TutorialController::ShowOverlay()
{
    mFadeIn = true;
    mFadeTime = kFadeSeconds;
    GetHud().ShowOverlay(true);
    GetHud().SetOverlayAlpha(0.0f);
}

void TutorialController::HideOverlay()
{
    mFadeOut = true;
    mFadeTime = kFadeSeconds;
}

void TutorialController::Update()
{
    const float frameTime = mWorld.Board().Clock().Step();
    if (mFadeIn) {
        // The alpha comes from the time left before this frame is taken off: half of kFadeSeconds
        // left gives 0.5. On the last frame FadeInEnded is applied first, then the alpha is set to
        // exactly 1.
        GetHud().SetOverlayAlpha(1.0f - mFadeTime / kFadeSeconds);
        mFadeTime -= frameTime;
        if (mFadeTime <= 0.0f) {
            mFadeIn = false;
            ApplyRule(TutorialKey::FadeInEnded);
            GetHud().SetOverlayAlpha(1.0f);
        }
    }
    if (mFadeOut) {
        GetHud().SetOverlayAlpha(mFadeTime / kFadeSeconds);
        mFadeTime -= frameTime;
        if (mFadeTime <= 0.0f) {
            mFadeOut = false;
            ApplyRule(TutorialKey::FadeOutEnded);
            GetHud().ShowOverlay(false);
        }
    }
    if (mTable && !mStepDelay.IsPending()) {
        // Once the step's delay has run out, each update fires a Delay key. A Delay step advances
        // on it, and a step waiting for another key ignores it unless one of its alternatives
        // waits on a delay.
        mStepDelay.Start(0.0f);
        ApplyRule(TutorialKey::Delay);
    }
}

void TutorialController::Stop()
{
    // Drops the table, the locks and the queued keys without Finish's work: the mini-game's
    // pieces, the skip panel and the scripted cursor stay as they are.
    mTable = nullptr;
    mStepIndex = 0;
    mLockedActions = 0;
    mLockedObjects.clear();
    mPendingKeys.clear();
}

void TutorialController::Finish()
{
    if (mTable)
        mWorld.Trace("tutorial finished");
    mTable = nullptr;
    mPendingKeys.clear();
    if (TutorialMiniGame* miniGame = GetMiniGame())
        miniGame->EnableAllPieces();
    GetHud().ShowSkipPanel(false);
}

void TutorialController::Skip()
{
    Finish();
    // Skip also stops any fade midway and hides the overlay and every dialog at once, so no
    // FadeInEnded or FadeOutEnded key follows.
    mFadeIn = false;
    mFadeOut = false;
    TutorialHud& hud = GetHud();
    hud.ShowOverlay(false);
    hud.HideAllDialogs();
}
