#pragma once

namespace plat {

// Large blocks (a decoded picture, a sound) are mapped from the system on their own and go back to it when
// freed, instead of staying in the heap of whichever thread freed them: a game that decodes and lets go of
// pictures screen after screen keeps a flat footprint. Called once, at the start, before other threads run.
void useReturningHeap();

// Gives the heap's free pages back to the system: after a load that made and freed much.
void returnFreeHeap();

}  // namespace plat
