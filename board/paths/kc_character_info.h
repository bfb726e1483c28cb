#pragma once

#include <string>

#include "engine/xml/xml_node.h"

// The configuration of a walking character: how fast it walks, in pixels per second.
struct KCCharacterInfo {
    std::string name;
    float move_speed = 0;
};

// Reads perses/pers below the configuration root into the registry (the first record of a name stays). As the
// configuration has always been read, an element without move_speed takes the previous element's.
void LoadCharacters(XmlNode root);
void UnloadCharacters();
// The record of that name, or null. Level overrides change its speed in place.
KCCharacterInfo* FindCharacter(const std::string& name);
