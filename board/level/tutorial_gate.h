#pragma once

#include <functional>

// The tutorial's "may the player do this now?" question, as the board asks it. The tutorial belongs to the game
// above the board, so the game hands the question in at start-up; while none is set every action is allowed.
namespace TutorialAction {
inline constexpr int kClientsArrive = 7;
}

bool IsTutorialActionAllowed(int action);
// Set once at start-up, before the board runs; empty restores "always allowed".
void SetTutorialActionQuery(std::function<bool(int action)> query);
