/*
 * Creates the document model behind XmlDocument, retires the attribute tables when one is
 * destroyed, and maps the model's node kinds onto XmlNodeType numbers.
 */
#include "engine/xml/xml_document.h"

#include "engine/xml/xml_attribute_index.h"
#include "engine/xml/xml_model.h"

XmlDocument::XmlDocument() : document_(std::make_unique<pugi::xml_document>()) {}

XmlDocument::~XmlDocument()
{
    // Runs before the model is freed, so no thread's attribute table is left pointing at its
    // records.
    xml_detail::XmlAttributeIndex::DocumentsChanged();
}

XmlNode XmlDocument::Node() const { return xml_detail::Handle(*document_); }

int XmlNode::Type() const
{
    if (!node_)
        return 0;
    if (attribute_)
        return kXmlNodeAttribute;
    switch (pugi::xml_node(node_).type()) {
    case pugi::node_document:
        return kXmlNodeDocument;
    case pugi::node_element:
        return kXmlNodeElement;
    case pugi::node_pcdata:
        return kXmlNodeText;
    case pugi::node_cdata:
        return kXmlNodeCData;
    case pugi::node_comment:
        return kXmlNodeComment;
    case pugi::node_pi:
    case pugi::node_declaration:
        return kXmlNodeProcessingInstruction;
    case pugi::node_doctype:
        return 10;  // document type
    case pugi::node_null:
        break;
    }
    return 0;
}
