#include "board/paths/kc_character_info.h"

#include <map>
#include <memory>

#include "engine/xml/xml_access.h"
#include "tables/scene_names.h"  // made from content/tables/scene_names.txt

namespace {

std::map<std::string, std::unique_ptr<KCCharacterInfo>, std::less<>>& Characters()
{
    static std::map<std::string, std::unique_ptr<KCCharacterInfo>, std::less<>> characters;
    return characters;
}

}  // namespace

void LoadCharacters(XmlNode root)
{
    float speed = 0;
    XmlForEachNode(root, "perses/pers", [&speed](XmlNode element) {
        auto character = std::make_unique<KCCharacterInfo>();
        character->name = XmlReadText(element, scene::record::kName, 127);
        XmlReadFloat(element, scene::record::kMoveSpeed, speed);
        character->move_speed = speed;
        const std::string name = character->name;
        Characters().try_emplace(name, std::move(character));
        return true;
    });
}

void UnloadCharacters()
{
    Characters().clear();
}

KCCharacterInfo* FindCharacter(const std::string& name)
{
    const auto found = Characters().find(name);
    return found != Characters().end() ? found->second.get() : nullptr;
}
