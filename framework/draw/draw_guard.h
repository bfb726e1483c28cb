#pragma once

namespace Plix {

// A process-wide count of the drawing and deferred-deletion passes in progress. Entering (false) adds one;
// leaving (true) subtracts one unless the count is already 0 or less.
void AdjustDrawGuard(bool leaving);
void LeaveDrawGuard();
int DrawGuardDepth();

// Enters for its lifetime, and leaves also when an exception unwinds the pass.
class ScopedDrawGuard {
public:
    ScopedDrawGuard() { AdjustDrawGuard(false); }
    ~ScopedDrawGuard() { LeaveDrawGuard(); }
    ScopedDrawGuard(const ScopedDrawGuard&) = delete;
    ScopedDrawGuard& operator=(const ScopedDrawGuard&) = delete;
};

}  // namespace Plix
