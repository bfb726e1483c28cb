#include "graphics/software/run_table.h"

#include <algorithm>

namespace Plix {

RunTable::RunTable(int width, int height, const uint32_t* rows, const uint32_t* ends, size_t runCount)
    : width_(width), height_(height), runCount_(runCount),
      block_(new uint32_t[static_cast<size_t>(height) + 1 + runCount]) {
    std::copy_n(rows, static_cast<size_t>(height) + 1, block_.get());
    std::copy_n(ends, runCount, block_.get() + height + 1);
    rows_ = block_.get();
    ends_ = block_.get() + height + 1;
}

std::unique_ptr<RunTable> RunTable::FromEnds(int width, int height, const std::vector<uint32_t>& rows,
                                             const std::vector<uint32_t>& ends) {
    return std::unique_ptr<RunTable>(new RunTable(width, height, rows.data(), ends.data(), ends.size()));
}

RunTable::RunTable(const RunTable& other)
    : RunTable(other.width_, other.height_, other.rows_, other.ends_, other.runCount_) {
    if (other.stretches_) {
        const size_t rows = 2 * static_cast<size_t>(height_) + 1;
        stretchRows_.reset(new uint32_t[rows]);
        std::copy_n(other.stretchRows_.get(), rows, stretchRows_.get());
        stretchCount_ = other.stretchCount_;
        stretches_.reset(new StoredStretch[std::max<size_t>(stretchCount_, 1)]);
        std::copy_n(other.stretches_.get(), stretchCount_, stretches_.get());
    }
}

}  // namespace Plix
