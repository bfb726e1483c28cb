#pragma once

#include <cstdint>
#include <string>

// One straight piece of a found path, from one graph point to the next.
struct PathSegment {
    int32_t startX = 0;
    int32_t startY = 0;
    int32_t endX = 0;
    int32_t endY = 0;
    float length = 0.0f;
    // The end point's direction name ("t", "tr", ... "tl", or empty).
    std::string direction;
};
