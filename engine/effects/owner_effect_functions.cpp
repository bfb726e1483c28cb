#include "engine/effects/owner_effect_functions.h"

#include "engine/app/kc_engine.h"
#include "engine/effects/kc_effect.h"
#include "engine/effects/kc_i_effect.h"

namespace {

KCIEffect* Owner(const CallBackArgs* args)
{
    return args && args->effect ? args->effect->GetOwner() : nullptr;
}

}  // namespace

int DlgShow(CallBackArgs* args)
{
    if (KCIEffect* owner = Owner(args))
        owner->SetVisible(true);
    return 1;
}

int DlgHide(CallBackArgs* args)
{
    if (KCIEffect* owner = Owner(args))
        owner->SetVisible(false);
    return 1;
}

int EffectItemShow(CallBackArgs* args)
{
    return DlgShow(args);
}

int EffectItemHide(CallBackArgs* args)
{
    return DlgHide(args);
}

int DlgFadeIn(CallBackArgs* args)
{
    if (KCIEffect* owner = Owner(args))
        owner->SetAlpha(args->t);
    return 1;
}

int DlgFadeOut(CallBackArgs* args)
{
    if (KCIEffect* owner = Owner(args))
        owner->SetAlpha(1.0f - args->t);
    return 1;
}

int DlgSetAlpha0(CallBackArgs* args)
{
    if (KCIEffect* owner = Owner(args))
        owner->SetAlpha(0.0f);
    return 1;
}

int DlgSetAlpha1(CallBackArgs* args)
{
    if (KCIEffect* owner = Owner(args))
        owner->SetAlpha(1.0f);
    return 1;
}

int DlgReset(CallBackArgs* args)
{
    if (KCIEffect* owner = Owner(args)) {
        owner->SetAlpha(1.0f);
        owner->SetScale(1.0f);
        owner->SetOffsetX(0);
        owner->SetOffsetY(0);
    }
    return 1;
}

int WidgetsLock(CallBackArgs*)
{
    if (gKCEngine)
        gKCEngine->LockWidgets();
    return 1;
}

int WidgetsUnlock(CallBackArgs*)
{
    if (gKCEngine)
        gKCEngine->UnlockWidgets();
    return 1;
}

int WidgetsLockMessage(KCEffect*)
{
    return WidgetsLock(nullptr);
}

int WidgetsUnlockMessage(KCEffect*)
{
    return WidgetsUnlock(nullptr);
}
