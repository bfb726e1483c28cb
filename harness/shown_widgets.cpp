#include "harness/shown_widgets.h"

#include "engine/ui/kc_button.h"
#include "engine/ui/kc_candy_widget.h"

bool OnScreen(const Plix::Widget* widget)
{
    const auto* candy = dynamic_cast<const KCCandyWidget*>(widget);
    return candy && candy->IsVisibleInTree() && candy->width > 0 && candy->height > 0;
}

Plix::Point MiddleOnScreen(const Plix::Widget& widget)
{
    long long x = widget.width / 2;
    long long y = widget.height / 2;
    for (const Plix::WidgetContainer* at = &widget; at; at = at->parent) {
        x += at->x;
        y += at->y;
    }
    return {static_cast<int>(x), static_cast<int>(y)};
}

KCButton* FindShownButton(const Plix::WidgetContainer& container)
{
    for (Plix::Widget* child : container.children) {
        if (!child->visible)
            continue;
        if (auto* button = dynamic_cast<KCButton*>(child); button && OnScreen(button))
            return button;
        if (KCButton* found = FindShownButton(*child))
            return found;
    }
    return nullptr;
}
