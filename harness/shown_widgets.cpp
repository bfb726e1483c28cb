/*
 * Finds where widgets stand on screen by adding each container's offset up its parent chain, and
 * finds the first button that actually shows. The position helpers share one summing loop, while
 * OnScreen and FindShownButton decide what shows.
 */
#include "harness/shown_widgets.h"

#include "engine/ui/kc_button.h"
#include "engine/ui/kc_candy_widget.h"

bool OnScreen(const Plix::Widget* widget)
{
    const auto* candy = dynamic_cast<const KCCandyWidget*>(widget);
    return candy && candy->IsVisibleInTree() && candy->width > 0 && candy->height > 0;
}

namespace {

// The widget's position summed up to the top of the tree, from the given start.
Plix::Point SumToTop(const Plix::WidgetContainer* from, long long x, long long y)
{
    // The start's own offset is included; summing in long long keeps deep or large offsets from
    // overflowing int before the final cast.
    for (const Plix::WidgetContainer* at = from; at; at = at->parent) {
        x += at->x;
        y += at->y;
    }
    return {static_cast<int>(x), static_cast<int>(y)};
}

}  // namespace

Plix::Point PositionOnScreen(const Plix::WidgetContainer& widget)
{
    return SumToTop(&widget, 0, 0);
}

Plix::Point MiddleOnScreen(const Plix::Widget& widget)
{
    // Starts at half the size: a 40 by 20 widget starts at (20, 10) before any offsets are added.
    return SumToTop(&widget, widget.width / 2, widget.height / 2);
}

Plix::Point MiddleOnScreen(const Plix::Widget& widget, Plix::Point parentOnScreen)
{
    // The parent's point is already known, so there is no walk up the tree.
    const long long x = static_cast<long long>(parentOnScreen.x) + widget.x + widget.width / 2;
    const long long y = static_cast<long long>(parentOnScreen.y) + widget.y + widget.height / 2;
    return {static_cast<int>(x), static_cast<int>(y)};
}

KCButton* FindShownButton(const Plix::WidgetContainer& container)
{
    for (Plix::Widget* child : container.children) {
        // A hidden child is skipped together with its whole subtree.
        if (!child->visible)
            continue;
        if (auto* button = dynamic_cast<KCButton*>(child); button && OnScreen(button))
            return button;
        // A button that does not show still has its children searched.
        if (KCButton* found = FindShownButton(*child))
            return found;
    }
    return nullptr;
}
