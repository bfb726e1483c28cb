#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/xml/xml_node.h"

// The configuration of a walking character: how fast it walks, in pixels per second.
struct KCCharacterInfo {
    std::string name;
    float move_speed = 0;
};

// The walking characters' records of a world, read from the game's configuration. A record keeps its address
// until the table is cleared: the walkers hold on to theirs.
class CharacterTable {
public:
    // Reads perses/pers below the configuration root (the first record of a name stays). As the configuration
    // has always been read, an element without move_speed takes the previous element's.
    void Load(XmlNode root);
    void Clear() { mCharacters.clear(); }
    // The record of that name, or null. Level overrides change its speed in place.
    KCCharacterInfo* Find(std::string_view name) const;

private:
    std::map<std::string, std::unique_ptr<KCCharacterInfo>, std::less<>> mCharacters;
};
