#pragma once

#include <cstddef>

namespace plat {

// Large blocks (a decoded picture, a sound) are mapped from the system on their own and go back to it when
// freed, instead of staying in the heap of whichever thread freed them: a game that decodes and lets go of
// pictures screen after screen keeps a flat footprint. Called once, at the start, before other threads run.
void useReturningHeap();

// Maps in at once the pages of a block just allocated that its caller is about to write whole (a picture being
// decoded): one call for the block, in 2 MB pages where it spans them, instead of a fault for each 4 KB page as
// it is written, which on a virtual machine costs far more than the writing. Blocks of the heap (smaller than
// a mapped block) are left alone; so is everything where the system does not offer it.
void mapInBlock(void* block, std::size_t bytes);

// Gives the heap's free pages back to the system: after a load that made and freed much.
void returnFreeHeap();

}  // namespace plat
