#pragma once

#include "board/world/board_services.h"

// The engine as the café's rules, items and view use it: the board world's services (sounds and music, text
// variables and texts, fonts, the update step, pictures decoded ahead). The game hands in the engine's
// (EngineBoardServices); tools and tests that hear and show nothing keep the silent ones (SilentBoardServices).
using CafeServices = BoardServices;
