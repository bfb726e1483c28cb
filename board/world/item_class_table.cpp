/*
 * Keeps the class rows in registration order and finds keywords by a linear scan. Register refuses
 * duplicates, so Make matches at most one row.
 */
#include "board/world/item_class_table.h"

#include "board/items/kc_item.h"

ItemClassTable::ItemClassTable()
{
    // Goes through the template overload, which wraps make_unique of the class in a maker.
    Register<KCItem>("item");
}

bool ItemClassTable::Register(std::string keyword, Maker make)
{
    if (!make || Has(keyword))
        return false;
    mRows.push_back({std::move(keyword), std::move(make)});
    return true;
}

std::unique_ptr<KCItem> ItemClassTable::Make(std::string_view keyword, BoardWorld& world) const
{
    for (const Row& row : mRows)
        if (keyword == row.keyword)
            return row.make(world);
    return nullptr;
}

bool ItemClassTable::Has(std::string_view keyword) const
{
    for (const Row& row : mRows)
        if (keyword == row.keyword)
            return true;
    return false;
}
