#pragma once

class KCCallBackParams;
class KCEffect;

// The record a control function receives: which control called it, its effect, the time value t (a range's
// progress 0..1 or a point's time) and the control's named parameters (null when it has none).
struct CallBackArgs {
    int kind = 0;  // 1 point, 2 range
    int id = 0;
    KCEffect* effect = nullptr;
    int reserved = 0;
    float t = 0.0f;
    KCCallBackParams* params = nullptr;
};

// The two calling forms of the effect functions: a timer control calls the first, a "call" message the second.
// Both return 1; the result is not used.
using KCControlFunc = int (*)(CallBackArgs* args);
using KCMessageFunc = int (*)(KCEffect* effect);
