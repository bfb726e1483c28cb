#pragma once

#include <cstdint>

namespace Plix {

// What the traversals do with a node.
inline constexpr int WidgetFlagUpdate = 1;      // UpdateTree runs Update, UpdateTreePartial runs UpdatePartial
inline constexpr int WidgetFlagMarkDirty = 2;   // UpdateTree marks the node dirty on every update
inline constexpr int WidgetFlagDraw = 4;        // DrawTree runs Draw
inline constexpr int WidgetFlagClip = 8;        // DrawTree clips to the node when its clip byte is set
inline constexpr int WidgetFlagMouse = 16;      // the hit test descends into the node
inline constexpr int WidgetFlagFocus = 32;      // a modal level removing this takes the focus from behind it

// Applied to inherited flags on the way down: (f | add) & ~remove.
struct WidgetFlagsMod {
    int32_t add = 0;
    int32_t remove = 0;
    int Apply(int flags) const { return (flags | add) & ~remove; }
};

// Handed down every traversal. Nodes at or in front of the base modal widget use frontFlags, nodes behind
// it behindFlags; pastModal, once set, stays set for the rest of the traversal.
struct TraversalFlags {
    int32_t frontFlags = 0;
    int32_t behindFlags = 0;
    bool pastModal = false;
    bool hidden = false;  // below a node that is not visible (the update's walk)
    int Effective() const { return pastModal ? frontFlags : behindFlags; }
};

}  // namespace Plix
