#pragma once

// Shared by the XML access functions' sources only (it names the document model).

#include <string_view>

#include "engine/xml/xml_model.h"

namespace xml_detail {

// Attributes found by name through a table of the element last asked on this thread, made in one pass over its
// attributes. A widget or an item reads a dozen or more names of one element in a row, most of them absent, and
// the model's own look-up walks every attribute comparing whole names for each: the table answers from names,
// lengths and values held in place. Every change that can free, add or move a node or an attribute, or change a
// value, anywhere (DocumentsChanged) retires the tables of every thread, so that a table never outlives what it
// points at.
class XmlAttributeIndex {
public:
    struct Found {
        pugi::xml_attribute_struct* record = nullptr;
        const char* text = nullptr;

        explicit operator bool() const { return record != nullptr; }
        const char* value() const { return text; }
    };

    // The first attribute of that name (names compared whole) of the element the handle names; nothing for an
    // attribute's handle or a node of another kind.
    static Found Find(XmlNode node, std::string_view name);
    // Called before a document is emptied, loaded, destroyed or written to.
    static void DocumentsChanged();
};

}  // namespace xml_detail
