#pragma once

#include <string>
#include <vector>

#include "board/depth/kc_depth_part.h"

class KCZOrder;

// What the depth sorter silently makes of a level's parts that is almost certainly an authoring mistake.
struct ZOrderFinding {
    enum class Kind {
        OffScreen,    // an order point off the screen: the part is never drawn
        InvalidLine,  // no depth line, or one running right to left, which orders nothing
        Isolated,     // hanging in a loop of z-parents: never drawn
        NeverDrawn,   // hanging on a part outside the static order (a moving, over or undrawn part)
        Cycle,        // lines that must each be drawn before the other: none of them is drawn
        AfterCycle,   // a line drawn only after a cycle: never drawn
        NoRoot,       // every line comes after another: nothing static is drawn
    };
    Kind kind;
    KCDepthPart* part;  // null for NoRoot
    std::string text;
};

// The findings of a sorter after Build, in the order of the kinds above, each kind in registration order.
std::vector<ZOrderFinding> LintZOrder(const KCZOrder& order);
