#pragma once

#include "engine/effects/callback_args.h"

// Effect functions that move, scale and turn a widget through what its effect binds: the widget itself (6), its
// offset pair (3) and its scale point pair (5). On an effect that binds no widget they do nothing. Widths and
// heights are those of the widget's base rectangle, except in SparklingStar. All return 1.
int EffectUIScaleUp(CallBackArgs* args);
int EffectSlideUpUI(CallBackArgs* args);
int DlgSetCenterScalePoint(CallBackArgs* args);
int DlgShiftDown(CallBackArgs* args);
// Parameter "maxdistfactor" (default 0.2): the share of the height moved at the end.
int DlgShiftDownAccel(CallBackArgs* args);
// Parameters "startvalue" (default -200) and "endvalue" (default 200).
int DlgShiftToRight(CallBackArgs* args);
int DlgSlideDownAccel(CallBackArgs* args);
int DlgSlideFromBottomAccel(CallBackArgs* args);
int DlgSlideDownAccel485(CallBackArgs* args);
int DlgSlideFromBottomAccel485(CallBackArgs* args);
int DlgSlideUp20(CallBackArgs* args);
int DlgSlideDown20(CallBackArgs* args);
int DlgSlideRightAccel(CallBackArgs* args);
int DlgSlideFromLeftAccel(CallBackArgs* args);
int DlgSlideLeftAccel(CallBackArgs* args);
int DlgSlideFromRightAccel(CallBackArgs* args);
// As DlgSlideRightAccel and DlgSlideFromRightAccel, holding the child "girl_front" in place, fully opaque.
int DlgSlideRightAccelGirl(CallBackArgs* args);
int DlgSlideFromRightAccelGirl(CallBackArgs* args);
// Parameter "dlgslideoffset" (default 400): how far the dialog slides.
int DlgSlideFromLeftAccel400(CallBackArgs* args);
int DlgSlideLeftAccel400(CallBackArgs* args);
int DlgSlideFromLeftAccel400M(CallBackArgs* args);
int DlgSlideLeftAccel400M(CallBackArgs* args);
// Parameters "from" and "to" in degrees (default 1 each).
int DlgSetRandomRotation(CallBackArgs* args);
int Rotate360(CallBackArgs* args);
// Puts the widget somewhere random on the 1024 x 768 screen, scaling about its middle.
int SparklingStar(CallBackArgs* args);
