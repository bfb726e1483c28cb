/*
 * Holds the tutorial's action question in one function-local slot. The install and remove calls
 * also set the game clock's lock query and the dialogs' button sink, so all three change together.
 */
#include "board/level/tutorial_gate.h"

#include <utility>

#include "engine/effects/game_clock.h"
#include "engine/ui/kc_tutorial_dialog.h"

namespace {
std::function<bool(int)>& ActionQuery()
{
    static std::function<bool(int)> query;
    return query;
}
}  // namespace

bool IsTutorialActionAllowed(int action)
{
    const auto& query = ActionQuery();
    return !query || query(action);
}

void InstallTutorialHooks(std::function<bool(int action)> isActionAllowed, KCTutorialButtonSink* sink)
{
    ActionQuery() = std::move(isActionAllowed);
    // The clock gets a lock query only while a question exists; an empty one clears it, so nothing
    // is locked.
    if (ActionQuery())
        SetAllActionsLockedQuery([] { return !IsTutorialActionAllowed(TutorialGate::kEverything); });
    else
        SetAllActionsLockedQuery({});
    KCTutorialDialog::SetButtonSink(sink);
}

void RemoveTutorialHooks()
{
    InstallTutorialHooks({}, nullptr);
}
