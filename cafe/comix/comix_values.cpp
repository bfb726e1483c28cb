/*
 * Holds every number a cutscene reads within ±kComixValueLimit, with NaN read as zero. The XML
 * readers wrap the engine's own readers, so each float or vector attribute read through them
 * arrives already held, while bools pass straight through.
 */
#include "cafe/comix/comix_values.h"

#include <algorithm>
#include <cmath>

#include "engine/xml/xml_access.h"

float HoldComixValue(float value)
{
    // NaN compares false both ways, so std::clamp would hand it back unchanged, and it is caught
    // first. An infinity or 3e7 clamps to 1e6.
    if (std::isnan(value))
        return 0.0f;
    return std::clamp(value, -kComixValueLimit, kComixValueLimit);
}

PlixVector2 HoldComixVector(PlixVector2 value)
{
    return {HoldComixValue(value.x), HoldComixValue(value.y)};
}

bool ReadComixValue(XmlNode element, std::string_view name, float& out)
{
    float value = 0.0f;
    if (!XmlReadFloat(element, name, value))
        return false;
    out = HoldComixValue(value);
    return true;
}

bool ReadComixValue(XmlNode element, std::string_view name, PlixVector2& out)
{
    PlixVector2 value;
    if (!XmlReadVector2(element, name, value))
        return false;
    out = HoldComixVector(value);
    return true;
}

bool ReadComixValue(XmlNode element, std::string_view name, bool& out)
{
    return XmlReadBool(element, name, out);
}
