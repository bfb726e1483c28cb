#include "board/items/item_registry.h"

#include "board/depth/kc_z_order.h"
#include "board/items/kc_item.h"
#include "engine/xml/xml_access.h"

std::vector<std::unique_ptr<KCItem>> gItems;
std::map<std::string, KCItem*, std::less<>> gItemsByName;
KCItem* gHeroine = nullptr;
KCItem* gBonusItem = nullptr;

const NamedItemEntry gNamedItemTable[2] = {
    {"boss", &gHeroine},
    {"bonus", &gBonusItem},
};

void ApplyLevelPlacements(XmlNode level)
{
    for (const auto& item : gItems) {
        const std::string name = item->GetName();
        const XmlNode placement = XmlSelectNode(level, "objects//object[@name=$name]", {{"name", name}});
        if (placement) {
            item->ApplyLevelPlacement(placement);
        } else {
            item->SetVisible(false);
            item->SetPlaced(false);
        }
    }
}

void RegisterAllItemsZOrder(KCZOrder& sorter)
{
    for (const auto& item : gItems)
        item->RegisterZOrder(sorter);
    sorter.Build();
}

void ActivateAllItems()
{
    for (const auto& item : gItems)
        if (item->IsPlaced())
            item->Activate(true);
}

void DeactivateAllItems()
{
    for (const auto& item : gItems)
        if (item->IsPlaced())
            item->Activate(false);
}

void UpdateAllItems()
{
    // By index: an item's update may not add items, but must not leave a dangling iterator if it ever did.
    for (std::size_t i = 0; i < gItems.size(); ++i)
        if (gItems[i]->IsPlaced())
            gItems[i]->Update();
}

void ReleaseAllItemImages()
{
    for (const auto& item : gItems)
        if (item->IsPlaced())
            item->ReleaseImages();
}

void DestroyAllItems()
{
    // Parts of one item may refer to parts of another (their z-parents): every item is unloaded before any is
    // deleted.
    for (const auto& item : gItems)
        item->Unload();
    gItemsByName.clear();
    gHeroine = nullptr;
    gBonusItem = nullptr;
    gItems.clear();
}

KCItem* FindItem(const char* name)
{
    if (!name)
        return nullptr;
    const auto found = gItemsByName.find(std::string_view(name));
    return found != gItemsByName.end() ? found->second : nullptr;
}
