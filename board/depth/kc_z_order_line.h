#pragma once

#include <cmath>
#include <cstdint>

#include "board/depth/kc_depth_part.h"
#include "board/depth/kc_z_order.h"
#include "framework/draw/point.h"

// The depth line of a part: the polyline point 0 -> point 1 -> point 2 of its order points. A segment from
// (x0, y0) to (x1, y1) with x0 < x1 covers the columns x0 .. x1 - 1 at the rows trunc(y0 + s (x - x0)), with
// the slope s taken once in single precision; a segment with x0 >= x1 covers nothing.
struct KCZOrderLine {
    Plix::Point points[KCDepthPart::kOrderPoints];

    static KCZOrderLine Of(const KCDepthPart& part)
    {
        KCZOrderLine line;
        for (int i = 0; i < KCDepthPart::kOrderPoints; ++i)
            line.points[i] = part.GetOrderPoint(i);
        return line;
    }

    static bool OnScreen(Plix::Point p)
    {
        return p.x >= 0 && p.x < KCZOrder::kScreenWidth && p.y >= 0 && p.y < KCZOrder::kScreenHeight;
    }
    bool OnScreen() const { return OnScreen(points[0]) && OnScreen(points[1]) && OnScreen(points[2]); }

    // All three points equal: the two segments have no length.
    bool IsDegenerate() const { return points[0] == points[1] && points[1] == points[2]; }

    // The points ordered by x with a plain exchange sort (which decides the order of equal x).
    KCZOrderLine SortedByX() const
    {
        KCZOrderLine sorted = *this;
        for (int i = 0; i < 2; ++i) {
            for (int j = i + 1; j < KCDepthPart::kOrderPoints; ++j) {
                if (sorted.points[i].x > sorted.points[j].x) {
                    const Plix::Point swap = sorted.points[i];
                    sorted.points[i] = sorted.points[j];
                    sorted.points[j] = swap;
                }
            }
        }
        return sorted;
    }

    // Calls visit(x, y) for every covered cell of segment 0 (point 0 -> 1) or 1 (point 1 -> 2) that lies on the
    // screen, left to right. Points far off the screen cost no more than a screen's width.
    template <class Visit>
    void ForEachCell(int segment, Visit&& visit) const
    {
        const Plix::Point a = points[segment];
        const Plix::Point b = points[segment + 1];
        if (a.x >= b.x)
            return;
        const float slope = static_cast<float>(static_cast<int64_t>(b.y) - a.y) /
                            static_cast<float>(static_cast<int64_t>(b.x) - a.x);
        const int first = a.x > 0 ? a.x : 0;
        const int end = b.x < KCZOrder::kScreenWidth ? b.x : KCZOrder::kScreenWidth;
        for (int x = first; x < end; ++x) {
            const float row = static_cast<float>(a.y) + slope * static_cast<float>(static_cast<int64_t>(x) - a.x);
            // Truncation toward zero: rows in (-1, 0) land on row 0. Anything else outside is no cell.
            if (!(row > -1.0f && row < static_cast<float>(KCZOrder::kScreenHeight)))
                continue;
            visit(x, static_cast<int>(row));
        }
    }
};
