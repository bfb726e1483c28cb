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

// The parabola through three points (x0 < x1 < x2), worked out once in double precision and evaluated in float
// as the chord from its first point to its last plus a bow that vanishes at both: the ends come out exactly
// (y0 at t = x0, y2 at t = x2), where three coefficients rounded one by one would miss them by a rounding.
struct Parabola {
    constexpr Parabola(double x0, double y0, double x1, double y1, double x2, double y2)
        : start(static_cast<float>(x0)), end(static_cast<float>(x2)), from(static_cast<float>(y0)),
          to(static_cast<float>(y2)),
          // The leading coefficient: how far the middle point lies off the chord, over the bow's value there.
          bow(static_cast<float>((y1 - (y0 + (y2 - y0) * (x1 - x0) / (x2 - x0))) / ((x1 - x0) * (x1 - x2))))
    {
    }
    constexpr float operator()(float t) const
    {
        const float u = (t - start) / (end - start);
        return (1.0f - u) * from + u * to + bow * (t - start) * (t - end);
    }
    float start, end, from, to, bow;
};

// sin(pi t), exact where it is 0 or +-1 (t a multiple of one half): pi t rounded to float before the sine would
// leave sin(pi) at -8.7e-8, and a blink or pulse ending there a rounding off its end value. Whole turns drop out
// and the rest folds onto [0, 1/2] exactly; the sine of that is taken in double. NaN for an infinite t.
inline float SinPi(float t)
{
    double r = std::fmod(static_cast<double>(t), 2.0);  // exact, in (-2, 2)
    double sign = 1.0;
    if (r < 0.0) {
        r = -r;
        sign = -1.0;
    }
    if (r >= 1.0) {  // sin(pi (1 + r)) = -sin(pi r)
        r -= 1.0;
        sign = -sign;
    }
    if (r > 0.5)  // sin(pi (1 - r)) = sin(pi r)
        r = 1.0 - r;
    constexpr double kPiDouble = 3.14159265358979323846;
    return static_cast<float>(sign * std::sin(kPiDouble * r));
}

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
