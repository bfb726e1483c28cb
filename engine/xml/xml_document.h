#pragma once

#include <memory>

#include "engine/xml/xml_node.h"

namespace pugi {
class xml_document;
}

// A parsed document. It owns every node taken from it: handles must not outlive it.
class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // The document node (its element children are the top-level elements: select "root" from it).
    XmlNode Node() const;

    pugi::xml_document& Model() { return *document_; }

private:
    std::unique_ptr<pugi::xml_document> document_;
};
