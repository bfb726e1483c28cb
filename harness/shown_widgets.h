#pragma once

#include "framework/draw/point.h"

namespace Plix {
class Widget;
class WidgetContainer;
}  // namespace Plix

class KCButton;

// The widgets of the screen as a player finds them: where they stand and which of them show.

// A widget of the game that shows on screen: visible up to the top of the tree and of some size.
bool OnScreen(const Plix::Widget* widget);
// The middle of the widget on screen (its position summed up to the top of the tree, plus half its size).
Plix::Point MiddleOnScreen(const Plix::Widget& widget);
// The same for a widget whose parent stands at the point on screen (PositionOnScreen of the parent).
Plix::Point MiddleOnScreen(const Plix::Widget& widget, Plix::Point parentOnScreen);
// The widget's own position summed up to the top of the tree.
Plix::Point PositionOnScreen(const Plix::WidgetContainer& widget);
// The first button on screen below the container, depth first in child order; null when none shows.
KCButton* FindShownButton(const Plix::WidgetContainer& container);
