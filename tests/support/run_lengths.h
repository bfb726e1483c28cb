#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/software/run_table.h"

namespace testing_support {

// Per pixel, row by row, the length of its run from there to the run's end, read through the table's cursors
// from each row's start: the table as the blits walk it.
inline std::vector<uint32_t> RunLengths(const Plix::RunTable& table) {
    std::vector<uint32_t> lengths;
    for (int y = 0; y < table.Height(); ++y) {
        Plix::RunCursor row = table.Row(y, 0);
        for (int x = 0; x < table.Width(); ++x) {
            lengths.push_back(row.Length(static_cast<size_t>(x)));
        }
    }
    return lengths;
}

// The run table of one row of words by alpha class (0, 255, any other), as an image's would be.
inline std::unique_ptr<Plix::RunTable> AlphaRunsOfRow(const std::vector<uint32_t>& words) {
    return Plix::RunTable::Build(static_cast<int>(words.size()), 1, [&](size_t i) {
        const uint32_t a = words[i] >> 24;
        return a == 0 ? 0 : (a == 255 ? 1 : 2);
    });
}

}  // namespace testing_support
