/*
 * Clamps configuration numbers to ±kTuningLimit; NaN and infinities become 0.
 */
#include "cafe/items/tuning_value.h"

#include <algorithm>
#include <cmath>

float TuningValue(float value)
{
    return std::isfinite(value) ? std::clamp(value, -kTuningLimit, kTuningLimit) : 0.0f;
}

float TuningDuration(float value)
{
    return std::max(TuningValue(value), 0.0f);
}
