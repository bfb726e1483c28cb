#pragma once

#include "platform/window/geometry.h"

#include <cstddef>
#include <vector>

namespace plat {

// The part of area within a picture of that size; empty (all zeros) when none is.
Rect withinPicture(const Rect& area, Size picture);

// The areas of a picture presented but not shown yet, each held to the picture; past a number of them, the one
// box around them all, so that a long wait never costs more than a whole picture.
class AreaBacklog {
public:
    static constexpr size_t kMostAreas = 64;

    void add(const Rect& area, Size picture);
    // All of the picture, in place of whatever was held.
    void addWhole(Size picture);
    void clear() { areas_.clear(); }
    bool empty() const { return areas_.empty(); }
    const std::vector<Rect>& areas() const { return areas_; }

private:
    std::vector<Rect> areas_;
};

}  // namespace plat
