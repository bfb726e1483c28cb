#include "graphics/software/run_table.h"

#include <algorithm>

namespace Plix {

RunTable::RunTable(int width, int height, const uint32_t* rows, const uint32_t* ends, size_t runCount,
                   const int32_t* places)
    : width_(width), height_(height), runCount_(runCount),
      block_(new uint32_t[static_cast<size_t>(height) + 1 + runCount * (places ? 2 : 1)]) {
    std::copy_n(rows, static_cast<size_t>(height) + 1, block_.get());
    std::copy_n(ends, runCount, block_.get() + height + 1);
    rows_ = block_.get();
    ends_ = block_.get() + height + 1;
    if (places) {
        int32_t* to = reinterpret_cast<int32_t*>(block_.get() + height + 1 + runCount);
        std::copy_n(places, runCount, to);
        places_ = to;
    }
}

std::unique_ptr<RunTable> RunTable::FromEnds(int width, int height, const std::vector<uint32_t>& rows,
                                             const std::vector<uint32_t>& ends) {
    return std::unique_ptr<RunTable>(new RunTable(width, height, rows.data(), ends.data(), ends.size()));
}

RunTable::RunTable(const RunTable& other)
    : RunTable(other.width_, other.height_, other.rows_, other.ends_, other.runCount_, other.places_) {}

}  // namespace Plix
