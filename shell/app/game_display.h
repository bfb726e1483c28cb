#pragma once

#include <memory>

namespace Plix {
class D3DTestChild;
class Display;
class PlixAppBase;
}  // namespace Plix

// The 3-D capability test's child process, started as the program starts (with the framework's video-memory
// limits), so that its verdict comes while the window and the first screens come up on the 2-D road.
std::unique_ptr<Plix::D3DTestChild> StartGameD3DTest();

// The game's display on the real screen: the display surfaces in 32 bits (16 when QUILLORY_COLOR_DEPTH=16), with
// the 3-D capability test run in a child process (the program re-run), so that a GL driver that is refused is
// never loaded into the game and one that fails outright cannot end it. The child started ahead, if any, serves
// its test.
std::unique_ptr<Plix::Display> MakeGameDisplay(Plix::PlixAppBase& app,
                                               std::unique_ptr<Plix::D3DTestChild> started = nullptr);
