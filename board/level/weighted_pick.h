#pragma once

#include <cstddef>

// The entry whose band of the cumulative weights holds r (0 <= r <= the sum): walking in order, the first entry
// whose weight exceeds what is left of r. The generator gives both ends of its range, so a draw of exactly the
// sum passes every band: it takes the last entry of positive weight instead of none. Returns the index, or -1
// when no entry weighs anything.
template <typename Range, typename Weight>
int PickWeighted(const Range& entries, float r, Weight weight)
{
    int last = -1;
    int index = 0;
    for (const auto& entry : entries) {
        const float w = weight(entry);
        if (w > r)
            return index;
        if (w > 0)
            last = index;
        r -= w;
        ++index;
    }
    return last;
}
