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
        : name_(std::move(name)), points_{p0, p1, p2}, parent_(parent)
    {
    }
    // A part that gave no order points.
    explicit TestDepthPart(std::string name, KCDepthPart* parent = nullptr) : name_(std::move(name)), parent_(parent) {}

    Plix::Point GetOrderPoint(int i) const override { return points_[i]; }
    KCDepthPart* GetZParent() const override { return parent_; }
    std::string GetItemName() const override { return "test"; }
    std::string GetPartName() const override { return name_; }

    void SetZParent(KCDepthPart* parent) { parent_ = parent; }
    void MoveTo(Plix::Point p0, Plix::Point p1, Plix::Point p2)
    {
        points_[0] = p0;
        points_[1] = p1;
        points_[2] = p2;
    }

private:
    std::string name_;
    Plix::Point points_[kOrderPoints];
    KCDepthPart* parent_ = nullptr;
};

inline std::vector<std::string> PartNames(const std::vector<KCDepthPart*>& parts)
{
    std::vector<std::string> names;
    for (const KCDepthPart* part : parts)
        names.push_back(part->GetPartName());
    return names;
}

}  // namespace boardtest
