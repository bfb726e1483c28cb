#pragma once

// Shared by the XML access functions' sources only: the one header outside them never includes this, so the
// document model stays out of every other part of the program.

#include <pugixml.hpp>

#include <string_view>

#include "engine/xml/xml_node.h"

namespace xml_detail {

inline pugi::xml_node ModelNode(XmlNode node) { return pugi::xml_node(node.NodeRecord()); }
inline pugi::xml_attribute ModelAttribute(XmlNode node) { return pugi::xml_attribute(node.AttributeRecord()); }
inline XmlNode Handle(pugi::xml_node node) { return XmlNode(node.internal_object()); }
inline XmlNode Handle(pugi::xml_node parent, pugi::xml_attribute attribute)
{
    return XmlNode(parent.internal_object(), attribute.internal_object());
}

// The element a handle names, or an empty node for attributes and other kinds.
inline pugi::xml_node Element(XmlNode node)
{
    if (!node || node.IsAttribute())
        return pugi::xml_node();
    pugi::xml_node element = ModelNode(node);
    return element.type() == pugi::node_element ? element : pugi::xml_node();
}

// [-]int[.fraction]: the integer part as ParseDecimalInt reads it, the fraction digits and their power of ten,
// both carrying the sign of the text.
void SplitDecimal(std::string_view text, int& intPart, double& fraction, double& powerOfTen);

}  // namespace xml_detail
