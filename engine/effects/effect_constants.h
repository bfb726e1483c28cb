#pragma once

#include <string_view>

#include "engine/xml/xml_node.h"

// Tuning numbers the game reads, overridable from the effect file's constants element.
struct EffectConstants {
    float DebriefingFirstAchievementDelay = 2.0f;
    float DebriefingNextAchievementDelay = 1.0f;
    float Match3EffectFlyTime = 1.0f;
    float Match3PosX = 512.0f;
    float CareerAchievX = 60.0f;
    float CareerAchievY = 353.0f;
    float CareerAchievW = 66.0f;

    // The field of that name, or null.
    float* Find(std::string_view name);
};

const EffectConstants& GetEffectConstants();
// Opens the effect file on its own and applies its constants; a missing file leaves the defaults.
void LoadEffectConstants();
// Applies constants/const of an effects element: a known name with a val sets it, anything else is ignored.
void ApplyEffectConstants(XmlNode effects);
// Back to the defaults.
void ResetEffectConstants();
