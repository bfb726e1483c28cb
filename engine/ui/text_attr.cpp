/*
 * Reads one textattr pass: the color, then hover and disabled colours that fall back to it, then a
 * font looked up by name.
 */
#include "engine/ui/text_attr.h"

#include <string>

#include "engine/fonts/kc_font.h"
#include "engine/ui/widget_xml.h"
#include "engine/xml/xml_access.h"

std::optional<TextAttr> ReadTextAttr(XmlNode element, std::string_view id, KCFont* fonts)
{
    const XmlNode node = XmlSelectNode(element, "textattr[@id=$id]", {{"id", std::string(id)}});
    if (!node)
        return std::nullopt;
    TextAttr attr;
    attr.hasColor = XmlReadHexColor(node, "color", attr.color);
    // Seeded before hcolor and dcolor are read, since those readers leave their target untouched
    // when absent.
    attr.hoverColor = attr.color;
    attr.disabledColor = attr.color;
    XmlReadHexColor(node, "hcolor", attr.hoverColor);
    XmlReadHexColor(node, "dcolor", attr.disabledColor);
    std::string fontName;
    if (fonts && XmlReadString(node, "font", fontName))
        attr.font = fonts->GetFont(fontName);
    return attr;
}
