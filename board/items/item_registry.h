#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/xml/xml_node.h"

class KCItem;
class KCZOrder;

// The items of the level. Filled by CreateItems on the level-loader thread while no level plays and emptied by
// DestroyAllItems; read on the main thread once the board has taken the loaded level over.

// Every item, in creation order; the board owns them through this list.
extern std::vector<std::unique_ptr<KCItem>> gItems;
// Name -> the first item of that name.
extern std::map<std::string, KCItem*, std::less<>> gItemsByName;
// The heroine and the money popup pool: the last item of the name "boss" and "bonus".
extern KCItem* gHeroine;
extern KCItem* gBonusItem;

struct NamedItemEntry {
    const char* name;
    KCItem** item;
};
extern const NamedItemEntry gNamedItemTable[2];

// The placement of every item: the first objects//object of its name below the level element, or hidden and
// unplaced when it has none.
void ApplyLevelPlacements(XmlNode level);
// Every item's parts to the sorter, then the sorter's static order.
void RegisterAllItemsZOrder(KCZOrder& sorter);
// Activate(true) / Activate(false) / Update() / ReleaseImages() on every placed item.
void ActivateAllItems();
void DeactivateAllItems();
void UpdateAllItems();
void ReleaseAllItemImages();
// Unloads and deletes every item and empties the registries. The only way items are deleted.
void DestroyAllItems();
// The first item of the name, or null.
KCItem* FindItem(const char* name);
