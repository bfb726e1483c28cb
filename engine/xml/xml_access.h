#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/engine_math.h"
#include "engine/xml/xml_document.h"
#include "engine/xml/xml_node.h"
#include "engine/xml/xml_text.h"
#include "framework/draw/color.h"

// The engine's access to XML documents: load a file through the archive layer, select nodes with path queries,
// read typed attribute values. Every reader returns whether the attribute was present and leaves the caller's
// variable (its default) untouched when it was not. A query that cannot be run (malformed text, an unknown
// variable) selects nothing, like a query that matches nothing.
//
// Queries are XPath 1.0: child paths ("sounds/sound"), the descendant step ("objects//object"), and predicates
// comparing attributes with strings. Ids taken from content go in as variables, never pasted into the text:
//     XmlSelectNode(root, "element[@name=$name and @type='kcdialog']", {{"name", dialogName}})

// A text bound to $name in a query.
struct XmlVar {
    std::string_view name;
    std::string_view value;
};
using XmlVars = std::initializer_list<XmlVar>;

// Called for each node in document order; returning false stops the walk.
using XmlNodeCallback = std::function<bool(XmlNode)>;

// Which string of a node XmlGetNodeString gives.
enum XmlNodeStringKind : int {
    kXmlStringName = 0,   // tag or attribute name; "#text", "#comment", ... for the other kinds
    kXmlStringText = 1,   // the text of the node and its descendants, joined, with the outer blanks trimmed
    kXmlStringValue = 2,  // an attribute's value or a text/comment node's text; elements have none
};

// No limit on the length of a wide string read.
inline constexpr std::size_t kXmlNoLimit = static_cast<std::size_t>(-1);

// --- documents ---

// A new empty document; false only when it cannot be made.
bool XmlCreateDocument(std::unique_ptr<XmlDocument>& document);
// Reads the file through the archive layer (archive entries first, loose files otherwise) and parses it into
// the document. UTF-8 with or without a byte-order mark, and UTF-16 in either byte order with its mark, are
// accepted; an encoding named in the XML declaration is not consulted. False when the file does not open or
// does not parse (the document is then empty); the failure is logged, one line naming the file and the reason.
bool XmlLoadFile(std::string_view path, XmlDocument& document);
// The same on the bytes of a file already in memory, logging nothing: *error (when given) says why it failed.
bool XmlLoadBytes(std::string_view bytes, XmlDocument& document, std::string* error = nullptr);
// Create + load; null when the file does not load (logged as by XmlLoadFile).
std::unique_ptr<XmlDocument> XmlOpenDocument(std::string_view path);
// The same for a document only read, never written, that a process reads again and again (the headless harness's
// dialogs, once a play): while the file's bytes stay what they were, the document made from them last time is
// shared rather than parsed anew. It is kept for the rest of the process.
std::shared_ptr<const XmlDocument> XmlOpenSharedDocument(std::string_view path);
// The top-level element of that name of a document read from path. A null handle when there is no document (its
// failure was logged when it was read) or when the document has no such element, which is logged here: one line
// naming the file and the element it lacks.
XmlNode XmlDocumentElement(const XmlDocument* document, std::string_view path, std::string_view name);

// --- queries ---

// The first node the query selects from node, or a null handle.
XmlNode XmlSelectNode(XmlNode node, std::string_view query, XmlVars vars = {});
// Every node the query selects, in document order.
std::vector<XmlNode> XmlSelectNodes(XmlNode node, std::string_view query, XmlVars vars = {});
// How many nodes the query selects (0 when it fails).
int XmlCountNodes(XmlNode node, std::string_view query, XmlVars vars = {});
// Keeps the first `most` nodes the query selects (in document order) and removes the others, with what they hold,
// from the document; how many were removed (0 when the query fails or selects no more than that). Attributes
// are never removed.
int XmlHoldNodes(XmlNode node, std::string_view query, int most);
// How many children of node are of that XmlNodeType.
int XmlCountChildren(XmlNode node, int nodeType);
// Calls callback for each selected node until it returns false. False when node is null or the query cannot
// run; true otherwise, also when it selects nothing or the callback stopped the walk.
bool XmlForEachNode(XmlNode node, std::string_view query, const XmlNodeCallback& callback, XmlVars vars = {});
// The same over the children of node of that XmlNodeType (the others are skipped); false for a null node.
bool XmlForEachChild(XmlNode node, int nodeType, const XmlNodeCallback& callback);
// The same over the attributes of an element; false when node is not an element.
bool XmlForEachAttr(XmlNode node, const XmlNodeCallback& callback);

// The node's name, text or value (XmlNodeStringKind) as UTF-8; false when the node has no such string.
bool XmlGetNodeString(XmlNode node, int what, std::string& out);
// The same as UTF-16, stored only when it is shorter than count; true whenever the string exists.
bool XmlGetNodeWString(XmlNode node, int what, std::u16string& out, std::size_t count = kXmlNoLimit);

// --- writers ---

// Formats printf-style (at most 1024 bytes of UTF-8) and sets the element's attribute of that name, adding it
// when missing. False only when the element, name or format is missing.
bool XmlSetAttrFormat(XmlNode element, std::u16string_view name, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Inserts a new element of that tag into parent before the given child, or at the end when before is null.
// The new element, or null when parent is not an element, the tag is empty or before is not a child of parent.
XmlNode XmlAddChildElement(XmlNode parent, std::u16string_view tag, XmlNode before = {});

// --- attribute readers by wide name ---

// The attribute itself, or null when absent.
XmlNode XmlGetAttrNode(XmlNode node, std::u16string_view name);
bool XmlGetAttrString(XmlNode node, std::u16string_view name, std::string& out);
// The value is stored only when it is shorter than count; true whenever the attribute is present.
bool XmlGetAttrWString(XmlNode node, std::u16string_view name, std::u16string& out, std::size_t count = kXmlNoLimit);
// ParseDecimalInt of the value: "42abc" 42, "abc" 0, " 5" 0, "+3" 0 (and still true).
bool XmlGetAttrInt(XmlNode node, std::u16string_view name, int& out);
bool XmlGetAttrInt32(XmlNode node, std::u16string_view name, int32_t& out);
// The decimal-point split: value = intPart + fraction / powerOfTen, where a leading "-" makes both parts
// negative. The fraction keeps its first 18 digits and intPart wraps as ParseDecimalInt does; XmlGetAttrFloat
// reads the same text to the nearest float.
bool XmlGetAttrFixed(XmlNode node, std::u16string_view name, int& intPart, double& fraction, double& powerOfTen);
// ParseDecimalFloat of the value.
bool XmlGetAttrFloat(XmlNode node, std::u16string_view name, float& out);
// True for "true", any beginning of it and anything beginning with it (case-sensitive) and for an empty value;
// otherwise the int value != 0.
bool XmlGetAttrBool(XmlNode node, std::u16string_view name, bool& out);
// mask = 0, then ParseFlagList of the value. False when the table is empty or the attribute absent.
bool XmlGetAttrFlags(XmlNode node, std::u16string_view name, int& mask, std::span<const FlagName> table);
bool XmlGetAttrFlagsW(XmlNode node, std::u16string_view name, int& mask, std::span<const FlagNameW> table);

// --- attribute readers by narrow name ---

bool XmlReadInt(XmlNode node, std::string_view name, int& out);
bool XmlReadFloat(XmlNode node, std::string_view name, float& out);
// The int value != 0: unlike XmlGetAttrBool, "true" reads false here. Content writes booleans as 1 and 0.
bool XmlReadBool(XmlNode node, std::string_view name, bool& out);
bool XmlReadString(XmlNode node, std::string_view name, std::string& out);
// The value shortened to at most maxBytes, never inside a character (the fixed text fields of the files); empty
// when absent.
std::string XmlReadText(XmlNode node, std::string_view name, std::size_t maxBytes);
// "r;g;b" as three decimal ints (no clamping), alpha 255; anything after the third number is ignored. False,
// colour untouched, when the pattern does not match.
bool XmlReadColor(XmlNode node, std::string_view name, Color& out);
// "x;y" as two floats (exponents allowed); false, vector untouched, otherwise.
bool XmlReadVector2(XmlNode node, std::string_view name, PlixVector2& out);
