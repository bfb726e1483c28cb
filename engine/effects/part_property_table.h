#pragma once

#include <cstdint>

// What an effect sees of the drawable parts of a board item, bound to it as kBindPartTable. The effect
// functions animate parts by writing through these pointers (fades write alpha, pulses scale, shakes and jumps
// the offset, the cash colours the two text colours); the table never owns what it points at.

// One part: pointers into the part, in this order.
struct PartPropertyEntry {
    int* offset = nullptr;            // the effect offset, int[2] (x, y)
    float* scale = nullptr;
    int* extraScalePoint = nullptr;   // int[2] (x, y), added to the part's scale point
    float* alpha = nullptr;           // 0..1
    bool* visible = nullptr;
    bool* plainName = nullptr;
    std::uint32_t* textColor = nullptr;         // 0xRRGGBBAA: red in the top byte, alpha in the low byte
    std::uint32_t* outlineTextColor = nullptr;  // the same packing
};

struct PartPropertyTable {
    // Room for sixteen entries; parts enter only while fewer than kMaxEntries are in, so fifteen are used.
    static constexpr int kCapacity = 16;
    static constexpr int kMaxEntries = 15;

    int count = 0;
    bool* placed = nullptr;  // the item's placed flag (null in a part's own table)
    PartPropertyEntry entries[kCapacity] = {};
};
