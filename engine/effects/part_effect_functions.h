#pragma once

#include "engine/effects/callback_args.h"

// Effect functions that act on the parts of a board item through the part table its effect binds (256): fades,
// blinks, scales, jumps, slides, shakes and the money popup's colours. Without a table they do nothing. All
// return 1.
int EffectFadeIn(CallBackArgs* args);
int EffectFadeOut(CallBackArgs* args);
int EffectFadeOne(CallBackArgs* args);
int EffectFadeZero(CallBackArgs* args);
// The second part only; nothing with fewer than two parts.
int EffectBlinkHP(CallBackArgs* args);
int EffectBlinkHPOff(CallBackArgs* args);
int UpgradeEffectBlink(CallBackArgs* args);
// Fades out and hides the parts at the end.
int WindowFadeOut(CallBackArgs* args);
// The item (when its flag is bound) and every part visible and opaque.
int WindowReset(CallBackArgs* args);
int EffectScaleZero(CallBackArgs* args);
int EffectScaleDown(CallBackArgs* args);
int EffectScaleDownToOne(CallBackArgs* args);
int EffectScalePulse(CallBackArgs* args);
int EffectScaleUpRecoil(CallBackArgs* args);
// Parameter "jumpheight" (default 5).
int EffectJumpUp(CallBackArgs* args);
int EffectSlideUpAccel(CallBackArgs* args);
int EffectSlideFromBottomDecel(CallBackArgs* args);
int EffectShake(CallBackArgs* args);
int EffectSetCashPenaltyOffset(CallBackArgs* args);
// The first part only, like the three colour functions.
int EffectSetCheckmarkScalepoint(CallBackArgs* args);
int EffectSetCashBonusColor(CallBackArgs* args);
int EffectSetCashPenaltyColor(CallBackArgs* args);
int EffectSetChainColor(CallBackArgs* args);
