#pragma once

// Numbers read from the café's configuration, made safe to play on: a value that is not a number or infinite reads
// 0, and the rest is held within what any tuning could mean, so that no product of them overflows.
inline constexpr float kTuningLimit = 1.0e6f;

// An amount that may be negative (a patience change, a band limit).
float TuningValue(float value);
// A time, rate or count that cannot be negative.
float TuningDuration(float value);
