#pragma once

#include <string_view>

#include "engine/app/engine_math.h"
#include "engine/xml/xml_node.h"

// Every number a cutscene reads is held to +-kComixValueLimit (an infinity stops there, NaN reads 0): far past
// any screen position, time, scale or angle a cutscene needs, yet nothing that could overflow the drawing's
// arithmetic or turn into NaN on the way.
inline constexpr float kComixValueLimit = 1.0e6f;

float HoldComixValue(float value);
PlixVector2 HoldComixVector(PlixVector2 value);

// The engine's readers (XmlReadFloat, XmlReadVector2, XmlReadBool), with the values held as above. False,
// value untouched, when the attribute is absent or (vectors) malformed.
bool ReadComixValue(XmlNode element, std::string_view name, float& out);
bool ReadComixValue(XmlNode element, std::string_view name, PlixVector2& out);
bool ReadComixValue(XmlNode element, std::string_view name, bool& out);
