#pragma once

#include <memory>

namespace Plix {
class Display;
class PlixAppBase;
}  // namespace Plix

// The game's display on the real screen: the display surfaces in 32 bits (16 when QUILLORY_COLOR_DEPTH=16), with
// the 3-D capability test run in a child process (the program re-run), so that a GL driver that is refused is
// never loaded into the game and one that fails outright cannot end it.
std::unique_ptr<Plix::Display> MakeGameDisplay(Plix::PlixAppBase& app);
