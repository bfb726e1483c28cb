#pragma once

#include <string_view>

#include "engine/xml/xml_node.h"

// A float attribute of the effect file: [-]digits[.digits] read from the start of the value, as written (a long
// integer part is not wrapped); a value without digits reads 0. False, out untouched, when the attribute is absent.
bool ReadEffectFloat(XmlNode node, std::string_view name, float& out);
