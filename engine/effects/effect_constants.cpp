/*
 * Holds one process-wide set of tuning numbers, starting at the struct defaults, that the effect
 * file may overwrite by name. ApplyEffectConstants walks the constants/const elements, maps each
 * name to a field through the table in Find and writes the value there. LoadEffectConstants is the
 * path that opens the file itself, and ResetEffectConstants puts every field back to its default.
 */
#include "engine/effects/effect_constants.h"

#include <string>

#include "engine/app/content_names.h"
#include "engine/effects/effect_file.h"
#include "engine/xml/xml_access.h"

namespace {

EffectConstants& Constants()
{
    static EffectConstants constants;
    return constants;
}

}  // namespace

float* EffectConstants::Find(std::string_view name)
{
    struct Row {
        std::string_view name;
        float EffectConstants::*field;
    };
    // Pointers to members let one table serve whatever instance Find is called on; a constant the
    // file should be able to set needs a row here, or its name is ignored.
    static constexpr Row kRows[] = {
        {names::effect_constant::kDebriefingFirstAchievementDelay, &EffectConstants::DebriefingFirstAchievementDelay},
        {names::effect_constant::kDebriefingNextAchievementDelay, &EffectConstants::DebriefingNextAchievementDelay},
        {names::effect_constant::kMatch3EffectFlyTime, &EffectConstants::Match3EffectFlyTime},
        {names::effect_constant::kMatch3PosX, &EffectConstants::Match3PosX},
        {names::effect_constant::kCareerAchievX, &EffectConstants::CareerAchievX},
        {names::effect_constant::kCareerAchievY, &EffectConstants::CareerAchievY},
        {names::effect_constant::kCareerAchievW, &EffectConstants::CareerAchievW},
    };
    for (const Row& row : kRows) {
        if (row.name == name)
            return &(this->*row.field);
    }
    return nullptr;
}

const EffectConstants& GetEffectConstants()
{
    return Constants();
}

void LoadEffectConstants()
{
    if (const std::unique_ptr<XmlDocument> document = XmlOpenDocument(kEffectFile))
        ApplyEffectConstants(XmlSelectNode(document->Node(), "effects"));
}

void ApplyEffectConstants(XmlNode effects)
{
    for (XmlNode element : XmlSelectNodes(effects, "constants/const")) {
        std::string name;
        XmlReadString(element, "name", name);
        float* field = Constants().Find(name);
        float value = 0.0f;
        // A known name whose val is absent or unreadable leaves the field as it was.
        if (field && XmlReadFloat(element, "val", value))
            *field = value;
    }
}

void ResetEffectConstants()
{
    Constants() = EffectConstants{};
}
