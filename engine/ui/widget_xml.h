#pragma once

#include <string_view>

#include "engine/xml/xml_node.h"
#include "framework/draw/color.h"

class KCTexture;

// Readers the widget loaders share.

// A whole number of the interface description, held to +-kUiNumberLimit (engine_math.h); false, out untouched,
// when the attribute is absent.
bool XmlReadUiInt(XmlNode node, std::string_view name, int& out);

// A colour written in hexadecimal (an optional 0x prefix), packed alpha, red, green, blue from the top byte
// down. Digits stop at the first character that is not one; a value without digits reads as 0. False, colour
// untouched, when the attribute is absent.
bool XmlReadHexColor(XmlNode node, std::string_view name, Color& out);

// The picture of a texture element on the running engine's registry, with the widget's size as default size.
// An element whose texture id is not registered (for an animated picture: its first frame) is skipped with a
// log line naming it: null.
KCTexture* LoadWidgetTexture(XmlNode element, int defaultWidth, int defaultHeight);
