#pragma once

#include <optional>
#include <string_view>

#include "engine/xml/xml_node.h"
#include "framework/draw/color.h"

class KCFont;
namespace Plix {
class Font;
}

// One pass of a widget's text, as its element's textattr[@id=...] child gives it: color, hcolor and dcolor in
// hexadecimal (XmlReadHexColor), the hover and disabled colours defaulting to color, and a font of the engine's
// table by name.
struct TextAttr {
    Plix::Font* font = nullptr;  // null: no font attribute, or a name the table does not hold
    Color color;                 // opaque black when absent
    Color hoverColor;
    Color disabledColor;
    bool hasColor = false;  // the element gives color
};

// The pass of that id below the widget's element; nothing when the element has no such child. The font is looked
// up in fonts (none without a table).
std::optional<TextAttr> ReadTextAttr(XmlNode element, std::string_view id, KCFont* fonts);
