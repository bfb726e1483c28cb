/*
 * Provides a depth part for tests whose order points and z-parent are set directly, and a helper
 * that lists parts' names. The part always reports "test" as its item name. Its points and parent
 * can be changed after construction, so a test can move or re-parent a part between checks.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "board/depth/kc_depth_part.h"

namespace boardtest {

// A part with fixed order points and z-parent.
class TestDepthPart final : public KCDepthPart {
public:
    TestDepthPart(std::string name, Plix::Point p0, Plix::Point p1, Plix::Point p2, KCDepthPart* parent = nullptr)
        : mName(std::move(name)), mPoints{p0, p1, p2}, mParent(parent)
    {
    }
    // A part that gave no order points.
    explicit TestDepthPart(std::string name, KCDepthPart* parent = nullptr) : mName(std::move(name)), mParent(parent) {}

    // No bounds check: i must lie in [0, kOrderPoints).
    Plix::Point GetOrderPoint(int i) const override { return mPoints[i]; }
    KCDepthPart* GetZParent() const override { return mParent; }
    std::string GetItemName() const override { return "test"; }
    std::string GetPartName() const override { return mName; }

    void SetZParent(KCDepthPart* parent) { mParent = parent; }
    void MoveTo(Plix::Point p0, Plix::Point p1, Plix::Point p2)
    {
        mPoints[0] = p0;
        mPoints[1] = p1;
        mPoints[2] = p2;
    }

private:
    std::string mName;
    Plix::Point mPoints[kOrderPoints];
    KCDepthPart* mParent = nullptr;
};

// Names come out in the order of parts, and no entry may be null.
inline std::vector<std::string> PartNames(const std::vector<KCDepthPart*>& parts)
{
    std::vector<std::string> names;
    for (const KCDepthPart* part : parts)
        names.push_back(part->GetPartName());
    return names;
}

}  // namespace boardtest
