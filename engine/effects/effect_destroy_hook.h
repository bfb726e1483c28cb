#pragma once

class KCEffect;

// Called by every effect's destructor, for what others keep by effect (the engine's particle systems). The
// engine sets it while it lives; null: nothing to do.
using EffectDestroyHook = void (*)(KCEffect* effect);
void SetEffectDestroyHook(EffectDestroyHook hook);
void RunEffectDestroyHook(KCEffect* effect);
