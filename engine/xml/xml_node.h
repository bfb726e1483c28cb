#pragma once

// A handle on one node of a parsed document (an element, a text, a comment, or one attribute of an element).
// It owns nothing: it stays valid as long as its document lives and the node is not removed. The document model
// itself stays inside engine/xml, so only its two node records are named here.

namespace pugi {
struct xml_node_struct;
struct xml_attribute_struct;
}  // namespace pugi

// Node type numbers, as the document model numbers them.
enum XmlNodeType : int {
    kXmlNodeElement = 1,
    kXmlNodeAttribute = 2,
    kXmlNodeText = 3,
    kXmlNodeCData = 4,
    kXmlNodeProcessingInstruction = 7,
    kXmlNodeComment = 8,
    kXmlNodeDocument = 9,
};

class XmlNode {
public:
    XmlNode() = default;
    // An attribute handle also names the element that holds it.
    XmlNode(pugi::xml_node_struct* node, pugi::xml_attribute_struct* attribute = nullptr)
        : node_(node), attribute_(attribute) {}

    explicit operator bool() const { return node_ != nullptr; }
    bool IsAttribute() const { return attribute_ != nullptr; }
    // One of XmlNodeType; 0 for a null handle.
    int Type() const;

    pugi::xml_node_struct* NodeRecord() const { return node_; }
    pugi::xml_attribute_struct* AttributeRecord() const { return attribute_; }

    bool operator==(const XmlNode& other) const = default;

private:
    pugi::xml_node_struct* node_ = nullptr;
    pugi::xml_attribute_struct* attribute_ = nullptr;
};
