#include "engine/xml/xml_attribute_index.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>

namespace xml_detail {
namespace {

// Elements of more attributes than this are answered past the table by the model's look-up.
constexpr std::size_t kTableSize = 32;

// Counts the changes to documents; a table made under another count is not read.
std::atomic<std::uint32_t> gChanges{0};

struct Entry {
    std::size_t length;
    const char* name;
    const char* value;
    pugi::xml_attribute_struct* record;
};

struct Table {
    // An element (never another kind of node), or null.
    pugi::xml_node_struct* element = nullptr;
    std::uint32_t changes = 0;
    std::size_t count = 0;
    // Every attribute of the element is in the table.
    bool whole = true;
    std::array<Entry, kTableSize> entries;
};

thread_local Table tTable;

void Fill(Table& table, pugi::xml_node element, std::uint32_t changes)
{
    table.element = element.internal_object();
    table.changes = changes;
    table.count = 0;
    table.whole = true;
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
        if (table.count == kTableSize) {
            table.whole = false;
            return;
        }
        const char* name = attribute.name();
        table.entries[table.count++] = Entry{std::strlen(name), name, attribute.value(), attribute.internal_object()};
    }
}

// Past a full table: the model's own look-up, which takes a terminated name (a short one is copied out for it, a
// long one is compared attribute by attribute). No attribute name holds a NUL: a name with one matches nothing.
XmlAttributeIndex::Found FindInModel(pugi::xml_node element, std::string_view name)
{
    pugi::xml_attribute found;
    constexpr std::size_t kShortName = 64;
    if (name.find('\0') != std::string_view::npos) {
        return {};
    } else if (name.size() < kShortName) {
        char terminated[kShortName];
        std::memcpy(terminated, name.data(), name.size());
        terminated[name.size()] = '\0';
        found = element.attribute(terminated);
    } else {
        for (pugi::xml_attribute attribute : element.attributes()) {
            if (name == attribute.name()) {
                found = attribute;
                break;
            }
        }
    }
    if (!found)
        return {};
    return {found.internal_object(), found.value()};
}

}  // namespace

XmlAttributeIndex::Found XmlAttributeIndex::Find(XmlNode node, std::string_view name)
{
    if (!node || name.empty() || node.IsAttribute())
        return {};
    Table& table = tTable;
    const std::uint32_t changes = gChanges.load(std::memory_order_acquire);
    if (table.element != node.NodeRecord() || table.changes != changes) {
        const pugi::xml_node element = Element(node);
        if (!element)
            return {};
        Fill(table, element, changes);
    }
    // A name held in the table has no NUL within its length: a name with one compares unequal.
    const char first = name.front();
    for (std::size_t i = 0; i < table.count; ++i) {
        const Entry& entry = table.entries[i];
        if (entry.length == name.size() && entry.name[0] == first &&
            std::memcmp(entry.name, name.data(), name.size()) == 0)
            return {entry.record, entry.value};
    }
    return table.whole ? Found() : FindInModel(pugi::xml_node(table.element), name);
}

void XmlAttributeIndex::DocumentsChanged()
{
    gChanges.fetch_add(1, std::memory_order_acq_rel);
}

}  // namespace xml_detail
