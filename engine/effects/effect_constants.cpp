#include "engine/effects/effect_constants.h"

#include <string>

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
    static constexpr Row kRows[] = {
        {"DebriefingFirstAchievementDelay", &EffectConstants::DebriefingFirstAchievementDelay},
        {"DebriefingNextAchievementDelay", &EffectConstants::DebriefingNextAchievementDelay},
        {"Match3EffectFlyTime", &EffectConstants::Match3EffectFlyTime},
        {"Match3PosX", &EffectConstants::Match3PosX},
        {"CareerAchievX", &EffectConstants::CareerAchievX},
        {"CareerAchievY", &EffectConstants::CareerAchievY},
        {"CareerAchievW", &EffectConstants::CareerAchievW},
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
        if (field && XmlReadFloat(element, "val", value))
            *field = value;
    }
}

void ResetEffectConstants()
{
    Constants() = EffectConstants{};
}
