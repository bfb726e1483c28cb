#pragma once

#include <cstddef>

namespace plat {

// Large blocks (a decoded picture, a sound) are mapped from the system on their own and go back to it when
// freed, instead of staying in the heap of whichever thread freed them: a game that decodes and lets go of
// pictures screen after screen keeps a flat footprint. Called once, at the start, before other threads run.
void useReturningHeap();

// For a process that builds and lets go of the same state again and again (a headless player of whole days, each
// a new engine): what it frees stays in its heap for the next round, large blocks included, and the heap's next
// stretch faults in 2 MB pages, a few faults where each 4 KB page first written would have cost one (on a virtual
// machine far more than what is written). The process's memory then does not shrink, and a large block the heap
// can hold comes from it, written over. Its work is done once a process, at the first call, before other threads run; the stretch stays
// an ordinary heap where the system offers no large pages.
void useKeptHeap();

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
