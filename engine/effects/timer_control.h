#pragma once

#include "engine/effects/callback_args.h"

class KCCallBackParams;
class KCEffect;

// One control of a timer: a point in time or a time range that calls a control function.
struct TimerControl {
    static constexpr int kPoint = 1;
    static constexpr int kRange = 2;
    // Ored into kind for KCTimer::AddControl: keep the given function (otherwise the copy has none).
    static constexpr int kKeepFunction = 4;

    int kind = 0;  // kPoint, kRange; anything else never fires
    int id = 0;
    float starttime = 0.0f;  // the point's time, or the range's start
    float endtime = 0.0f;    // the range's end
    KCControlFunc function = nullptr;
    KCCallBackParams* params = nullptr;  // owned by the timer
    KCEffect* effect = nullptr;
    int reserved = 0;
    bool active = false;
    bool inside = false;  // a range has been entered and not yet left
};

// What KCTimer::SetState changes and GetState reports; flags say which of the first three fields count.
struct TimerState {
    static constexpr int kFtime = 1;
    static constexpr int kDirection = 2;
    static constexpr int kType = 4;

    int flags = 0;
    float ftime = 0.0f;
    int direction = 0;
    int type = 0;
    bool running = false;
};
