#pragma once

#include <functional>

class KCTutorialButtonSink;

// The tutorial's hold on the game below the café: the board's "may the player do this now?" question, the game
// clock's "is every action locked?" and the tutorial dialogs' buttons. The tutorial belongs to the game above the
// board, so the game installs all three together and removes them together; while none is installed every action
// is allowed, nothing is locked and tutorial buttons report nowhere.
namespace TutorialGate {
// The action id that stands for every action: while it is not allowed, everything is locked.
inline constexpr int kEverything = 7;
}  // namespace TutorialGate

bool IsTutorialActionAllowed(int action);

// isActionAllowed answers the board and, asked about kEverything, the game clock; sink hears the buttons of the
// tutorial dialogs (null: nobody). Main thread, while no level is being loaded. Installing again replaces all
// three.
void InstallTutorialHooks(std::function<bool(int action)> isActionAllowed, KCTutorialButtonSink* sink);
// Back to "always allowed", no lock and no sink.
void RemoveTutorialHooks();
