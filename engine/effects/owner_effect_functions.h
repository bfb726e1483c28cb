#pragma once

#include "engine/effects/callback_args.h"

// Effect functions that act on the effect's owner (KCIEffect). Without an owner they do nothing. All return 1.
int DlgShow(CallBackArgs* args);
int DlgHide(CallBackArgs* args);
int EffectItemShow(CallBackArgs* args);
int EffectItemHide(CallBackArgs* args);
int DlgFadeIn(CallBackArgs* args);
int DlgFadeOut(CallBackArgs* args);
int DlgSetAlpha0(CallBackArgs* args);
int DlgSetAlpha1(CallBackArgs* args);
int DlgReset(CallBackArgs* args);
int DlgScaleUpRecoil(CallBackArgs* args);
int DlgScaleUpEaseOut(CallBackArgs* args);
int DlgSmallScaleUpAccel(CallBackArgs* args);
int DlgSmallScaleDownAccel(CallBackArgs* args);
int DlgBigScaleDownAccel(CallBackArgs* args);
int DlgStampSplash(CallBackArgs* args);
// Parameters "from" and "to" (default 1 each).
int DlgSetRandomScale(CallBackArgs* args);
// Blinks twice per run, but stays opaque while the pointer is over the effect's widget.
int DlgUpgradeBtnBlink(CallBackArgs* args);
// Types the effect's text widget in: opaque, showing the first t of its characters. Nothing on another widget.
int DlgTypeIn(CallBackArgs* args);

// The engine's input blocker, in either calling form: the argument is not used.
int WidgetsLock(CallBackArgs* args);
int WidgetsUnlock(CallBackArgs* args);
int WidgetsLockMessage(KCEffect* effect);
int WidgetsUnlockMessage(KCEffect* effect);
