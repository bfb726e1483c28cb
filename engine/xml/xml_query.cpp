/*
 * Runs XPath queries from a node, counts and walks children and attributes, reads node names and
 * text, and sets attributes, adds child elements and removes selected nodes. Every query goes
 * through Run, which tries XmlSimplePath first and otherwise compiles the query in the document
 * model with the caller's variables bound, catching what it throws. Results are the model's xpath
 * nodes in document order, turned into XmlNode handles by FoundHandle, an attribute result keeping
 * its element. Each function that changes a tree calls DocumentsChanged before the change, so no
 * thread's attribute table reads altered records.
 */
#include <algorithm>
#include <cstdarg>
#include <new>
#include <optional>
#include <string>

#include "engine/app/utf8_cut.h"
#include "engine/xml/xml_access.h"
#include "engine/xml/xml_attribute_index.h"
#include "engine/xml/xml_model.h"
#include "engine/xml/xml_simple_path.h"
#include "framework/text/string_convert.h"
#include "framework/text/string_format.h"

using xml_detail::Element;
using xml_detail::Handle;
using xml_detail::ModelAttribute;
using xml_detail::ModelNode;
using xml_detail::XmlSimplePath;

namespace {

constexpr std::size_t kMaxFormattedAttribute = 1024;

pugi::xpath_node Context(XmlNode node)
{
    // An attribute context carries its element as parent, so a relative step such as ".." from the
    // attribute reaches the element.
    if (node.IsAttribute())
        return pugi::xpath_node(ModelAttribute(node), ModelNode(node));
    return pugi::xpath_node(ModelNode(node));
}

XmlNode FoundHandle(const pugi::xpath_node& found)
{
    if (found.attribute())
        return Handle(found.parent(), found.attribute());
    return Handle(found.node());
}

// Fills nodes with what the query selects, in document order (with first, at most the first of them); false, and
// nothing, when it cannot run. Malformed query text and unbound variables throw inside the document model, and a
// query must never take the program down.
bool Run(XmlNode node, std::string_view query, XmlVars vars, std::vector<pugi::xpath_node>& nodes, bool first)
{
    nodes.clear();
    if (!node)
        return false;
    try {
        if (!node.IsAttribute()) {
            XmlSimplePath simple;
            // The simple path is tried only from a node, not an attribute; when Parse refuses the
            // query, the full XPath engine below runs it.
            if (simple.Parse(query, vars)) {
                simple.Select(ModelNode(node), first, nodes);
                return true;
            }
        }
        pugi::xpath_variable_set bound;
        for (const XmlVar& var : vars) {
            // Each variable is bound as a string; one the set refuses makes the whole query fail.
            if (!bound.set(std::string(var.name).c_str(), std::string(var.value).c_str()))
                return false;
        }
        const pugi::xpath_query compiled(std::string(query).c_str(), &bound);
        // A query yielding a number, string or boolean, such as "count(item)", is not a selection
        // and fails.
        if (compiled.return_type() != pugi::xpath_type_node_set)
            return false;
        pugi::xpath_node_set found = compiled.evaluate_node_set(Context(node));
        // Sorting puts the set in document order; with first, only its leading node is copied.
        found.sort();
        nodes.assign(found.begin(), first && !found.empty() ? found.begin() + 1 : found.end());
        return true;
    } catch (const pugi::xpath_exception&) {
        // Emptied again so a failed query never hands back part of a result.
        nodes.clear();
        return false;
    } catch (const std::bad_alloc&) {
        nodes.clear();
        return false;
    }
}

// The same in a vector of its own; nothing when the query cannot run.
std::optional<std::vector<pugi::xpath_node>> Run(XmlNode node, std::string_view query, XmlVars vars)
{
    std::vector<pugi::xpath_node> nodes;
    if (!Run(node, query, vars, nodes, false))
        return std::nullopt;
    return nodes;
}

// Compared through XmlNodeType numbers, so declarations and processing instructions both match
// kXmlNodeProcessingInstruction.
bool Matches(pugi::xml_node child, int nodeType) { return Handle(child).Type() == nodeType; }

const char* NodeName(pugi::xml_node node)
{
    switch (node.type()) {
    case pugi::node_element:
    case pugi::node_pi:
        return node.name();
    case pugi::node_declaration:
        return "xml";
    case pugi::node_pcdata:
        return "#text";
    case pugi::node_cdata:
        return "#cdata-section";
    case pugi::node_comment:
        return "#comment";
    case pugi::node_document:
        return "#document";
    default:
        // A doctype, or any other kind, has no name here, and NodeString then answers false.
        return nullptr;
    }
}

// The text of a node and all its descendants, joined in document order, outer blanks trimmed. Walked without
// recursion: documents may nest deeply.
std::string JoinedText(pugi::xml_node start)
{
    std::string text;
    pugi::xml_node node = start.first_child();
    while (node) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            text += node.value();
        if (node.type() == pugi::node_element && node.first_child()) {
            node = node.first_child();
            continue;
        }
        // Climbs to the first ancestor with a next sibling, stopping at start so the walk never
        // leaves its subtree. For <a>x<b>y</b>z</a> from a, the text gathered is "xyz"; comments
        // and processing instructions add nothing.
        while (node && !node.next_sibling() && node != start)
            node = node.parent();
        if (!node || node == start)
            break;
        node = node.next_sibling();
    }
    return Plix::Trim(text);
}

bool NodeString(XmlNode handle, int what, std::string& out)
{
    if (!handle)
        return false;
    // For an attribute, Name is its name, Text its trimmed value and Value its value as written;
    // any other what fails.
    if (handle.IsAttribute()) {
        const pugi::xml_attribute attribute = ModelAttribute(handle);
        if (what == kXmlStringName)
            out = attribute.name();
        else if (what == kXmlStringText)
            out = Plix::Trim(attribute.value());
        else if (what == kXmlStringValue)
            out = attribute.value();
        else
            return false;
        return true;
    }
    const pugi::xml_node node = ModelNode(handle);
    const bool holdsText = node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata ||
                           node.type() == pugi::node_comment || node.type() == pugi::node_pi;
    switch (what) {
    case kXmlStringName:
        if (const char* name = NodeName(node)) {
            out = name;
            return true;
        }
        return false;
    case kXmlStringText:
        // An element or the document has Text, joined from all text beneath it, but no Value,
        // which only the text-holding kinds give.
        if (node.type() == pugi::node_element || node.type() == pugi::node_document) {
            out = JoinedText(node);
            return true;
        }
        if (holdsText) {
            out = Plix::Trim(node.value());
            return true;
        }
        return false;
    case kXmlStringValue:
        if (holdsText) {
            out = node.value();
            return true;
        }
        return false;
    default:
        return false;
    }
}

}  // namespace

XmlNode XmlSelectNode(XmlNode node, std::string_view query, XmlVars vars)
{
    // Asked thousands of times a load: the node found goes through a vector the thread keeps.
    thread_local std::vector<pugi::xpath_node> found;
    if (!Run(node, query, vars, found, true) || found.empty())
        return {};
    return FoundHandle(found[0]);
}

std::vector<XmlNode> XmlSelectNodes(XmlNode node, std::string_view query, XmlVars vars)
{
    std::vector<XmlNode> nodes;
    if (const std::optional<std::vector<pugi::xpath_node>> found = Run(node, query, vars)) {
        nodes.reserve(found->size());
        for (const pugi::xpath_node& each : *found)
            nodes.push_back(FoundHandle(each));
    }
    return nodes;
}

int XmlCountNodes(XmlNode node, std::string_view query, XmlVars vars)
{
    const std::optional<std::vector<pugi::xpath_node>> found = Run(node, query, vars);
    return found ? static_cast<int>(found->size()) : 0;
}

int XmlHoldNodes(XmlNode node, std::string_view query, int most)
{
    const std::optional<std::vector<pugi::xpath_node>> found = Run(node, query, {});
    // A negative most counts as 0; when no more than most nodes are selected nothing is removed
    // and the tables are not retired.
    const std::size_t kept = static_cast<std::size_t>(std::max(most, 0));
    if (!found || found->size() <= kept)
        return 0;
    int removed = 0;
    xml_detail::XmlAttributeIndex::DocumentsChanged();
    // From the last: a node that lies inside another selected one goes before its ancestor, whose removal
    // would free it.
    for (std::size_t i = found->size(); i-- > kept;) {
        pugi::xml_node element = (*found)[i].node();
        // Attribute results are skipped; the first most selected nodes, in document order, stay.
        if (element && !(*found)[i].attribute() && element.parent().remove_child(element))
            ++removed;
    }
    return removed;
}

int XmlCountChildren(XmlNode node, int nodeType)
{
    // Only direct children are counted; nodeType is an XmlNodeType number, and an attribute or
    // null handle counts 0.
    if (!node || node.IsAttribute())
        return 0;
    int count = 0;
    for (pugi::xml_node child : ModelNode(node).children()) {
        if (Matches(child, nodeType))
            ++count;
    }
    return count;
}

bool XmlForEachNode(XmlNode node, std::string_view query, const XmlNodeCallback& callback, XmlVars vars)
{
    const std::optional<std::vector<pugi::xpath_node>> found = Run(node, query, vars);
    if (!found)
        return false;
    // A false from the callback ends the walk early; the answer stays true, meaning only that the
    // query ran.
    for (const pugi::xpath_node& each : *found) {
        if (!callback(FoundHandle(each)))
            break;
    }
    return true;
}

bool XmlForEachChild(XmlNode node, int nodeType, const XmlNodeCallback& callback)
{
    if (!node || node.IsAttribute())
        return false;
    for (pugi::xml_node child : ModelNode(node).children()) {
        // As above, true says the node could be walked, not that every child was visited.
        if (Matches(child, nodeType) && !callback(Handle(child)))
            break;
    }
    return true;
}

bool XmlForEachAttr(XmlNode node, const XmlNodeCallback& callback)
{
    const pugi::xml_node element = Element(node);
    if (!element)
        return false;
    for (pugi::xml_attribute attribute : element.attributes()) {
        if (!callback(Handle(element, attribute)))
            break;
    }
    return true;
}

bool XmlGetNodeString(XmlNode node, int what, std::string& out)
{
    // Read into a local string so out is left as it was when the node has no such string.
    std::string text;
    if (!NodeString(node, what, text))
        return false;
    out = std::move(text);
    return true;
}

bool XmlGetNodeWString(XmlNode node, int what, std::u16string& out, std::size_t count)
{
    std::string text;
    if (!NodeString(node, what, text))
        return false;
    std::u16string wide = Plix::StringToWString(text);
    // As for wide attribute reads: true whenever the string exists, out replaced only when the
    // result has fewer than count units.
    if (wide.size() < count)
        out = std::move(wide);
    return true;
}

bool XmlSetAttrFormat(XmlNode element, std::u16string_view name, const char* format, ...)
{
    pugi::xml_node target = Element(element);
    if (!target || name.empty() || !format)
        return false;
    const std::string attributeName = Plix::WStringToString(std::u16string(name));
    if (attributeName.empty())
        return false;

    va_list args;
    va_start(args, format);
    std::string value = Plix::VFormat(format, args);
    va_end(args);
    CutUtf8(value, kMaxFormattedAttribute);

    // Tables are retired before the write, so none still describes this element's attributes or
    // values as they were.
    xml_detail::XmlAttributeIndex::DocumentsChanged();
    // The first attribute of that name is overwritten; only when none exists is one appended at
    // the end.
    pugi::xml_attribute attribute = target.attribute(attributeName.c_str());
    if (!attribute)
        attribute = target.append_attribute(attributeName.c_str());
    return attribute && attribute.set_value(value.c_str());
}

XmlNode XmlAddChildElement(XmlNode parent, std::u16string_view tag, XmlNode before)
{
    pugi::xml_node target = Element(parent);
    if (!target || tag.empty())
        return {};
    const std::string tagName = Plix::WStringToString(std::u16string(tag));
    if (tagName.empty())
        return {};
    xml_detail::XmlAttributeIndex::DocumentsChanged();
    pugi::xml_node added;
    // A null before appends the new element as the last child.
    if (before) {
        // Only a child of the parent can be inserted before.
        if (before.IsAttribute() || ModelNode(before).parent() != target)
            return {};
        added = target.insert_child_before(tagName.c_str(), ModelNode(before));
    } else {
        added = target.append_child(tagName.c_str());
    }
    return Handle(added);
}
