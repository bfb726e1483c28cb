#pragma once

#include "cafe/tutorial/tutorial_controller.h"

// The tutorial tables of the game, built on first use and kept for the run.

// Level 1's: the café taught step by step.
const TutorialTable& MainTutorialTable();
// The first meeting with a mini-game bonus, by piece type (0 coin, 1 happy, 2 clean, 3 speed, 4 ice); null for the
// clean bonus, which the main table teaches, and for any other number.
const TutorialTable* BonusTutorialTable(int type);
