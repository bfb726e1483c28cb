#pragma once

#include <memory>
#include <string_view>

#include "engine/xml/xml_node.h"

class KCEffect;

// The effect file, kept open for the whole run: every CreateEffect queries it.
inline constexpr const char* kEffectFile = "cfg/effect.xml";

// Reads the constants, then opens the effect file and keeps its effects element. Without the file every
// CreateEffect gives null and the constants keep their defaults.
void LoadEffectFile();
// The same from the bytes of a file (tests and the fuzz target).
void LoadEffectBytes(std::string_view bytes);
void UnloadEffectFile();
// The kept effects element, or null.
XmlNode GetEffectsNode();

// A new effect loaded from the element of that name; null when the file is not open or has no such effect.
// The caller owns it.
std::unique_ptr<KCEffect> CreateEffect(std::string_view name);
