#pragma once

#include <memory>
#include <string_view>

#include "engine/xml/xml_node.h"

class KCCandyWidget;
class KCDialog;

// Builds and loads the widget of one `element` of a dialog description: the dialog is its parent (and, for
// buttons and check boxes, the listener that hears its clicks).
using WidgetMaker = std::unique_ptr<KCCandyWidget> (*)(KCDialog& dialog, XmlNode element);

// One type keyword of the ui description and how its widget is made.
struct WidgetType {
    std::string_view keyword;
    WidgetMaker make;
};

// The type of exactly that keyword (case matters), or null.
const WidgetType* FindWidgetType(std::string_view keyword);
