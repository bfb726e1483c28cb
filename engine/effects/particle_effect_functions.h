#pragma once

#include "engine/effects/callback_args.h"

// Effect functions that make, run and draw the particle emitters of an effect (bound as 258..261). An emitter is
// made on first use, owned by the engine's particle systems under the effect, and keeps its description after.

// At t = 0 starts two star emitters over the screen's middle (258 small, 259 big); at t = 1 stops them.
int FuncOnGoalExpertPSEffect(CallBackArgs* args);
// Starts the smoke of a working station at the corner its part faces: reads the part's x and y (263, 264, ints
// carried in the bindings), its orient (265, a std::string) and its mirror flag (266, a bool).
int FuncOnWorkerWorkingPSEffect(KCEffect* effect);
// Draws the emitters into the drawing context bound for the draw in progress (262); 0 when none is bound.
int RenderPSFunc(KCEffect* effect);
// Stops the emitters' emission. 0, and nothing stopped, while the effect has never been drawn through.
int StopPSFunc(KCEffect* effect);
