#pragma once

#include <cstddef>

namespace plat {

// Large blocks (a decoded picture, a sound) are mapped from the system on their own and go back to it when
// freed, instead of staying in the heap of whichever thread freed them: a game that decodes and lets go of
// pictures screen after screen keeps a flat footprint. Called once, at the start, before other threads run.
void useReturningHeap();

// Maps in at once the pages of a block just allocated that its caller is about to write whole (a picture being
// decoded): one call for the block, in 2 MB pages where it spans them, instead of a fault for each 4 KB page as
// it is written, which on a virtual machine costs far more than the writing. What the block holds is kept. Blocks
// of a few pages are left alone; so is everything where the system does not offer it.
void mapInBlock(void* block, std::size_t bytes);

// Lets a large block that is written later, a little here and there, fault in 2 MB pages: a few faults instead
// of one for each 4 KB page first written. Only a block of its own mapping (a mapped block) is advised.
void useLargePages(void* block, std::size_t bytes);

// Gives the heap's free pages back to the system: after a load that made and freed much.
void returnFreeHeap();

}  // namespace plat
