#pragma once

#include <cmath>
#include <string_view>

#include "engine/app/engine_math.h"
#include "engine/effects/callback_args.h"
#include "engine/effects/kc_callback_params.h"
#include "engine/effects/kc_effect.h"

class KCCandyWidget;

// What the effect functions share in reading their arguments and storing their results.
namespace effectfn {

// The control's value of the named parameter, or the function's own default when the control has none.
inline float Param(const CallBackArgs* args, std::string_view name, float fallback)
{
    float value = fallback;
    if (args->params)
        args->params->GetFloat(name, &value, fallback);
    return value;
}

// The widget a widget's effect binds (6), or null: the effect belongs to another kind of target.
inline KCCandyWidget* BoundWidget(const CallBackArgs* args)
{
    return args && args->effect ? static_cast<KCCandyWidget*>(args->effect->GetBinding(kBindWidget)) : nullptr;
}

// An int pair a widget's effect binds (offset 3, scale point 5); null without the widget, whose effect alone
// gives those ids that meaning.
inline int* BoundWidgetPair(const CallBackArgs* args, int id)
{
    return BoundWidget(args) ? static_cast<int*>(args->effect->GetBinding(id)) : nullptr;
}

// The parabola a t^2 + b t + c through three points, worked out once in double precision and evaluated in float.
struct Parabola {
    constexpr Parabola(double x0, double y0, double x1, double y1, double x2, double y2)
    {
        const double d0 = (x0 - x1) * (x0 - x2);
        const double d1 = (x1 - x0) * (x1 - x2);
        const double d2 = (x2 - x0) * (x2 - x1);
        a = static_cast<float>(y0 / d0 + y1 / d1 + y2 / d2);
        b = static_cast<float>(-(y0 * (x1 + x2) / d0 + y1 * (x0 + x2) / d1 + y2 * (x0 + x1) / d2));
        c = static_cast<float>(y0 * x1 * x2 / d0 + y1 * x0 * x2 / d1 + y2 * x0 * x1 / d2);
    }
    constexpr float operator()(float t) const { return a * t * t + b * t + c; }
    float a = 0, b = 0, c = 0;
};

// Stores the value truncated toward zero. A t far out of range (a range run backward past its start, or a
// parameter beyond reason) can make the formula infinite or NaN: infinities are held at the limit, NaN leaves the
// slot as it was.
inline void StoreTruncated(int& slot, float value)
{
    if (std::isnan(value))
        return;
    slot = HoldCoordinate(std::trunc(static_cast<double>(value)));
}

}  // namespace effectfn
