/*
 * Holds the guard depth in one counter that entering raises and leaving lowers, never below zero.
 */
#include "framework/draw/draw_guard.h"

namespace Plix {

namespace {
int gDrawGuardDepth = 0;  // main thread only
}  // namespace

void AdjustDrawGuard(bool leaving) {
    if (!leaving)
        ++gDrawGuardDepth;
    else if (gDrawGuardDepth > 0)
        --gDrawGuardDepth;
}

void LeaveDrawGuard() { AdjustDrawGuard(true); }

int DrawGuardDepth() { return gDrawGuardDepth; }

}  // namespace Plix
