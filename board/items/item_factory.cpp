/*
 * Keeps a table that maps class keywords to item makers and uses it to build a scene's items.
 * RegisterItemClass appends rows, and MakeItemOfClass scans them in order. CreateItems makes one
 * item for each objects/object element, points any named slots at it, loads it, and then hands it
 * to the name map and to the owning list.
 */
#include "board/items/item_factory.h"

#include <cstring>
#include <string>

#include "board/items/item_registry.h"
#include "board/items/kc_item.h"
#include "engine/xml/xml_access.h"

std::vector<ItemClassEntry> gItemClassTable = {
    {"item", &MakeItemOf<KCItem>},
};

bool RegisterItemClass(const char* keyword, std::unique_ptr<KCItem> (*make)())
{
    if (!keyword || !make)
        return false;
    // A keyword already in the table is refused, so the first maker registered for a keyword is
    // the one MakeItemOfClass finds.
    for (const ItemClassEntry& entry : gItemClassTable)
        if (std::strcmp(entry.keyword, keyword) == 0)
            return false;
    gItemClassTable.push_back({keyword, make});
    return true;
}

std::unique_ptr<KCItem> MakeItemOfClass(std::string_view keyword)
{
    for (const ItemClassEntry& entry : gItemClassTable)
        if (keyword == entry.keyword)
            return entry.make();
    return nullptr;
}

void CreateItems(XmlNode sceneRoot)
{
    for (XmlNode element : XmlSelectNodes(sceneRoot, "objects/object")) {
        std::string keyword;
        std::string name;
        XmlReadString(element, "class", keyword);
        XmlReadString(element, "name", name);
        std::unique_ptr<KCItem> item = MakeItemOfClass(keyword);
        if (!item)
            continue;
        // Every matching slot is set again for each element of that name, so the last such item
        // stays in the slot.
        for (const NamedItemEntry& entry : gNamedItemTable)
            if (name == entry.name)
                *entry.item = item.get();
        item->Load(element);
        // emplace keeps an entry that is already there, so the map holds the first item of a name.
        // The pointer lives on because ownership moves into gItems next.
        gItemsByName.emplace(item->GetName(), item.get());
        gItems.push_back(std::move(item));
    }
}
