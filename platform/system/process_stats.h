#pragma once

#include <cstdint>

namespace plat {

// What the process has used so far, for the developer's figures.

// The processor time of the whole process (every thread, those that have ended too), in nanoseconds; 0 where the
// system cannot tell.
uint64_t processCpuNs();

// The most resident memory the process has held at once since it started (the kernel's high-water mark), in kB;
// 0 where the system cannot tell. The process's own, not its children's.
uint64_t peakResidentKb();

}  // namespace plat
