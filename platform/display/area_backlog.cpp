/*
 * Keeps the changed areas of a picture. Each area is clipped to the picture and empty ones are
 * dropped. Once 64 are held, the next one collapses them all into their bounding box.
 */
#include "platform/display/area_backlog.h"

#include <algorithm>
#include <cstdint>

namespace plat {

Rect withinPicture(const Rect& area, Size picture) {
    const int32_t x0 = std::max(area.x, 0);
    const int32_t y0 = std::max(area.y, 0);
    // The sums are taken in 64 bits so that x plus width cannot overflow. For example,
    // {-10,5,30,20} in a 100x100 picture becomes {0,5,20,20}.
    const int32_t x1 = int32_t(std::min<int64_t>(int64_t(area.x) + area.width, picture.width));
    const int32_t y1 = int32_t(std::min<int64_t>(int64_t(area.y) + area.height, picture.height));
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

void AreaBacklog::add(const Rect& area, Size picture) {
    const Rect held = withinPicture(area, picture);
    if (held.width == 0) return;
    if (areas_.size() < kMostAreas) {
        areas_.push_back(held);
        return;
    }
    int32_t left = held.x, top = held.y, right = held.x + held.width, bottom = held.y + held.height;
    for (const Rect& r : areas_) {
        left = std::min(left, r.x);
        top = std::min(top, r.y);
        right = std::max(right, r.x + r.width);
        bottom = std::max(bottom, r.y + r.height);
    }
    // After a collapse only one area is held, so later adds push again until the limit.
    areas_.assign(1, {left, top, right - left, bottom - top});
}

void AreaBacklog::addWhole(Size picture) {
    areas_.clear();
    // A picture of zero size leaves the backlog empty.
    add({0, 0, picture.width, picture.height}, picture);
}

}  // namespace plat
