/*
 * Reads the walking characters' names and move speeds into a map keyed by name, and Find hands out
 * those records by pointer.
 */
#include "board/paths/kc_character_info.h"

#include "engine/xml/xml_access.h"
#include "tables/scene_names.h"  // made from content/tables/scene_names.txt

void CharacterTable::Load(XmlNode root)
{
    float speed = 0;
    XmlForEachNode(root, "perses/pers", [this, &speed](XmlNode element) {
        auto character = std::make_unique<KCCharacterInfo>();
        character->name = XmlReadText(element, scene::record::kName, 127);
        XmlReadFloat(element, scene::record::kMoveSpeed, speed);
        character->move_speed = speed;
        // The key is copied out before the record is moved into the map. On a duplicate name the
        // new record is destroyed and the first one stays.
        const std::string name = character->name;
        mCharacters.try_emplace(name, std::move(character));
        return true;
    });
}

KCCharacterInfo* CharacterTable::Find(std::string_view name) const
{
    const auto found = mCharacters.find(name);
    return found != mCharacters.end() ? found->second.get() : nullptr;
}
