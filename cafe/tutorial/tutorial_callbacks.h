#pragma once

class TutorialController;

// What the tutorial steps call besides their locks and dialogs.

// The rush timer back to 0: the rush lesson starts with a full rush timeout.
void TutorialResetRushTimer(TutorialController& tutorial);
// The overlay fades in (key 12 at its end) ...
void TutorialShowOverlay(TutorialController& tutorial);
// ... and out again (key 13).
void TutorialHideOverlay(TutorialController& tutorial);
// The café back as the rush lesson found it: the heroine standing at the second client place with no tasks, the
// mini-game and its scripted pieces from the start, the workers idle, clean and empty, the clients' orders from
// the start.
void TutorialResetScene(TutorialController& tutorial);
