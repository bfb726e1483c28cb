#pragma once

#include <string>

#include "framework/draw/point.h"

// What the depth sorter needs of one drawable part of a board item: its depth line (three screen points), the
// part it hangs on, and names for the log. Item parts implement it; the sorter never owns them.
class KCDepthPart {
public:
    static constexpr int kOrderPoints = 3;

    virtual ~KCDepthPart();
    // Point i (0..2) of the depth line, in screen coordinates.
    virtual Plix::Point GetOrderPoint(int i) const = 0;
    // The part this one is drawn directly after, or null.
    virtual KCDepthPart* GetZParent() const = 0;
    // The owning item's name and the part's own name, as the log shows them.
    virtual std::string GetItemName() const = 0;
    virtual std::string GetPartName() const = 0;
};
