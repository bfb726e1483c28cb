#include "engine/effects/effect_destroy_hook.h"

#include <atomic>

namespace {

// Effects die on the loader threads too (a level that fails to load): the hook is read atomically.
std::atomic<EffectDestroyHook> gHook{nullptr};

}  // namespace

void SetEffectDestroyHook(EffectDestroyHook hook)
{
    gHook.store(hook, std::memory_order_release);
}

void RunEffectDestroyHook(KCEffect* effect)
{
    if (EffectDestroyHook hook = gHook.load(std::memory_order_acquire))
        hook(effect);
}
