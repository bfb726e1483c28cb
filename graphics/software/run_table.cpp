/*
 * Builds a RunTable's per-segment index and 16-bit run ends from each row's run ends, and
 * deep-copies a table. The private constructor walks each row's ends left to right, cutting runs
 * at segment boundaries and recording where each segment's runs begin in lasts_. The copy
 * constructor duplicates every array, so Packed can attach stretches to a copy and leave the
 * source unchanged.
 */
#include "graphics/software/run_table.h"

#include <algorithm>

namespace Plix {

RunTable::RunTable(int width, int height, const uint32_t* rows, const uint32_t* ends)
    : width_(width), height_(height),
      segments_(std::max<uint32_t>(1, (static_cast<uint32_t>(std::max(width, 0)) + RunCursor::kSegment - 1) /
                                          RunCursor::kSegment)) {
    const size_t lineCount = static_cast<size_t>(height) * segments_;
    lines_.reset(new uint32_t[lineCount + 1]);
    std::vector<uint16_t> lasts;
    // Segment cuts can add runs beyond this count of ends.
    lasts.reserve(rows[height] - rows[0]);
    for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
        uint32_t* line = lines_.get() + y * segments_;
        uint32_t base = 0;
        line[0] = static_cast<uint32_t>(lasts.size());
        for (uint32_t i = rows[y]; i < rows[y + 1]; ++i) {
            const uint32_t end = ends[i];
            // A run that reaches past its segment is cut where the segment ends; the next segment begins after
            // a run that ends with it, unless the row ends there too.
            while (end - base > RunCursor::kSegment) {
                lasts.push_back(static_cast<uint16_t>(RunCursor::kSegment - 1));
                base += RunCursor::kSegment;
                line[base / RunCursor::kSegment] = static_cast<uint32_t>(lasts.size());
            }
            lasts.push_back(static_cast<uint16_t>(end - 1 - base));
            // A run that fills its segment exactly opens the next segment only while columns
            // remain, so a row never indexes a segment past its width.
            if (end - base == RunCursor::kSegment && end < static_cast<uint32_t>(width)) {
                base += RunCursor::kSegment;
                line[base / RunCursor::kSegment] = static_cast<uint32_t>(lasts.size());
            }
        }
    }
    // This closing total lets lines_[line + 1] - lines_[line] count the runs of the last row's
    // last segment as well.
    lines_[lineCount] = static_cast<uint32_t>(lasts.size());
    runCount_ = lasts.size();
    // At least one element, so even a table without runs holds an allocated array.
    lasts_.reset(new uint16_t[std::max<size_t>(runCount_, 1)]);
    std::copy(lasts.begin(), lasts.end(), lasts_.get());
}

std::unique_ptr<RunTable> RunTable::FromEnds(int width, int height, const std::vector<uint32_t>& rows,
                                             const std::vector<uint32_t>& ends) {
    return std::unique_ptr<RunTable>(new RunTable(width, height, rows.data(), ends.data()));
}

RunTable::RunTable(const RunTable& other)
    : width_(other.width_), height_(other.height_), segments_(other.segments_), runCount_(other.runCount_) {
    const size_t lines = static_cast<size_t>(height_) * segments_ + 1;
    lines_.reset(new uint32_t[lines]);
    std::copy_n(other.lines_.get(), lines, lines_.get());
    lasts_.reset(new uint16_t[std::max<size_t>(runCount_, 1)]);
    std::copy_n(other.lasts_.get(), runCount_, lasts_.get());
    // Stretches are copied only when the source is packed; stretchRows_ holds height + 1 indexes
    // plus height word starts.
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
