#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/xml/xml_node.h"

class KCItem;

// The classes a scene's objects/object elements can name: class keyword -> a new item of that class. "item"
// is there from the start; each layer above adds its classes with one line at start-up, before the first level
// loads:
//     RegisterItemClass<KCPickItem>("pickable");
struct ItemClassEntry {
    const char* keyword;  // compared exactly, case included
    std::unique_ptr<KCItem> (*make)();
};

extern std::vector<ItemClassEntry> gItemClassTable;

template <class T>
std::unique_ptr<KCItem> MakeItemOf()
{
    return std::make_unique<T>();
}

// Appends a row; false (table unchanged) when the keyword is already taken.
bool RegisterItemClass(const char* keyword, std::unique_ptr<KCItem> (*make)());
template <class T>
bool RegisterItemClass(const char* keyword)
{
    return RegisterItemClass(keyword, &MakeItemOf<T>);
}

// A new item of the class the keyword names, or null when no row has it.
std::unique_ptr<KCItem> MakeItemOfClass(std::string_view keyword);

// Makes, loads and registers an item for every objects/object element below the scene root, in document order.
// An element whose class no row has makes nothing.
void CreateItems(XmlNode sceneRoot);
