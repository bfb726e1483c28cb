#pragma once

#include <string_view>

// An easing rule of a cutscene's changing value: the share of the way from the start value to the end value at
// the share p (0 <= p < 1) of the actor's time.
using ComixEaseRule = float (*)(float p);

// The rule of that name ("lerp", "roof", "crazy", "sin", "easeIn", "easeOut", "damper"), or null.
ComixEaseRule FindEaseRule(std::string_view name);
