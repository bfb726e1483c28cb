#pragma once

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <memory>
#include <vector>

namespace Plix {

// Where the runs of one row end, read from a column on: what a blit or a row kernel walks. Length(x) is the
// length of the run that holds column origin + x, from there to the run's end (which may lie past what the
// caller draws). x must lie inside the row and must not decrease from one call to the next: the cursor only
// moves right. An empty cursor stands for no table.
class RunCursor {
public:
    // A row's columns go in segments of this many: a run's last column is held as its place in its segment, in
    // 16 bits, and a run never reaches across a segment's end.
    static constexpr uint32_t kSegment = 1u << 16;

    RunCursor() = default;
    // lasts: the last columns of the runs from the one that holds origin on, counted from base (the start of
    // that run's segment).
    RunCursor(const uint16_t* lasts, uint32_t origin, uint32_t base) : last_(lasts), origin_(origin), base_(base) {}

    explicit operator bool() const { return last_ != nullptr; }

    uint32_t Length(size_t x) {
        const uint32_t at = origin_ + static_cast<uint32_t>(x);
        while (base_ + *last_ < at) {
            // A segment's last run ends at its last column: the next run is the next segment's.
            base_ += *last_ == kSegment - 1 ? kSegment : 0;
            ++last_;
        }
        return base_ + *last_ + 1 - at;
    }
    // The same cut to a draw of n columns from the origin on (x < n).
    uint32_t Length(size_t x, size_t n) {
        return std::min(Length(x), static_cast<uint32_t>(n - x));
    }

    // The same row read from x columns further on (the cursor's own position stays where it is).
    RunCursor From(size_t x) const { return {last_, origin_ + static_cast<uint32_t>(x), base_}; }
    // The same row with its columns counted from x columns further left (to be read from x on).
    RunCursor Back(size_t x) const { return {last_, origin_ - static_cast<uint32_t>(x), base_}; }

private:
    const uint16_t* last_ = nullptr;
    uint32_t origin_ = 0;
    uint32_t base_ = 0;
};

// Of a packed store (RunTable::Packed): columns [begin, end) of a row whose words follow each other in the
// store, of which skipped columns before begin in the same row are left out. Column c of the stretch is the
// store's word c - skipped on from the row's first. run: the index among the row's runs of the one that begins
// with it, so that a blit reads its runs without walking those before.
struct StoredStretch {
    uint16_t begin;
    uint16_t end;
    uint16_t skipped;
    uint16_t run;
};

// The runs of an image's pixels by class, row by row: for each row where each of its runs ends, left to right.
// Only the ends are held: a run's class is that of its pixels, read from them. Two bytes a run (its last column
// in its segment of the row, RunCursor::kSegment) and four a row for where its runs begin.
class RunTable {
public:
    // The table of a width x height image whose pixel at index i (y * width + x) has the class classOf(i)
    // (any value that compares: runs break where it changes).
    template <typename ClassOf>
    static std::unique_ptr<RunTable> Build(int width, int height, ClassOf classOf);

    // The table of rows whose ends are given: row y's are ends[rows[y]] .. ends[rows[y + 1] - 1], rising, the
    // last of a row (of width > 0) being width; rows has height + 1 entries.
    static std::unique_ptr<RunTable> FromEnds(int width, int height, const std::vector<uint32_t>& rows,
                                              const std::vector<uint32_t>& ends);

    // The same runs with the stretches of a packed store that keeps the pixels of the runs for which
    // stored(y, first column, count) is true, row after row and left to right, and no others: how many words
    // that store holds goes to words. Null for a table wider than a stretch's columns can count.
    template <typename Stored>
    std::unique_ptr<RunTable> Packed(Stored stored, size_t& words) const;
    bool HasStretches() const { return stretches_ != nullptr; }
    // Of a packed table: the stretches of stored columns of row y that meet columns [x, x + n), cut to them,
    // left to right: fn(at, word, count, runs), the columns x + at .. x + at + count - 1 being the store's words
    // word on, runs the row's runs read from column x + at on. hint as for Row (a blit reads its rows one after
    // another from one column), or kNoHint.
    template <typename Fn>
    void Stretches(int y, uint32_t x, uint32_t n, uint32_t& hint, Fn fn) const;

    RunTable(const RunTable& other);
    RunTable& operator=(const RunTable&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Row y (0 <= y < Height) read from column x (0 <= x < Width) on.
    RunCursor Row(int y, int x) const;
    // The same found from hint, the index among its row's runs of the run the row looked up before held (a blit
    // reads its rows one after another from one column, and neighbouring rows have about as many runs left of
    // it), or kNoHint; hint becomes this row's.
    static constexpr uint32_t kNoHint = UINT32_MAX;
    RunCursor Row(int y, int x, uint32_t& hint) const;
    size_t RunCount() const { return runCount_; }
    // What the table holds, in bytes.
    size_t Bytes() const {
        return sizeof(RunTable) + (static_cast<size_t>(height_) * segments_ + 1) * 4 + runCount_ * 2 +
               (stretches_ ? (2 * static_cast<size_t>(height_) + 1) * 4 + stretchCount_ * sizeof(StoredStretch) : 0);
    }

private:
    // From the ends of every row (as FromEnds takes them), runs cut where a segment ends.
    RunTable(int width, int height, const uint32_t* rows, const uint32_t* ends);
    static constexpr uint32_t kWidestPacked = UINT16_MAX;

    int width_ = 0;
    int height_ = 0;
    uint32_t segments_ = 1;  // of a row
    size_t runCount_ = 0;
    // For each segment of each row, row after row, the index of its first run in lasts_; then the run count.
    std::unique_ptr<uint32_t[]> lines_;
    std::unique_ptr<uint16_t[]> lasts_;
    // Of a packed table: height + 1 indexes into stretches_, then the store's index of each row's first word.
    std::unique_ptr<uint32_t[]> stretchRows_;
    std::unique_ptr<StoredStretch[]> stretches_;
    size_t stretchCount_ = 0;
};

inline RunCursor RunTable::Row(int y, int x, uint32_t& hint) const {
    const uint32_t at = static_cast<uint32_t>(x);
    const uint32_t segment = at / RunCursor::kSegment;
    const uint32_t base = segment * RunCursor::kSegment;
    const uint32_t local = at - base;
    const size_t line = static_cast<size_t>(y) * segments_ + segment;
    const uint16_t* first = lasts_.get() + lines_[line];
    const uint32_t count = lines_[line + 1] - lines_[line];
    if (local == 0 || count == 0) {
        hint = 0;
        return {first, at, base};
    }
    // The first run whose last column is at or past x: the run that holds it.
    uint32_t i;
    if (hint >= count) {
        // No row before: a search without branches to mispredict.
        const uint16_t* last = first;
        uint32_t left = count;
        while (left > 1) {
            const uint32_t half = left / 2;
            last = last[half - 1] < local ? last + half : last;
            left -= half;
        }
        i = static_cast<uint32_t>(last - first) + (*last < local ? 1 : 0);
    } else {
        // From the run the row before found: a step or two.
        i = hint;
        while (i > 0 && first[i - 1] >= local) {
            --i;
        }
        while (i < count && first[i] < local) {
            ++i;
        }
    }
    hint = i;
    return {first + i, at, base};
}

inline RunCursor RunTable::Row(int y, int x) const {
    uint32_t hint = kNoHint;
    return Row(y, x, hint);
}

template <typename ClassOf>
std::unique_ptr<RunTable> RunTable::Build(int width, int height, ClassOf classOf) {
    const size_t rowCount = static_cast<size_t>(std::max(height, 0));
    std::vector<uint32_t> rows(rowCount + 1);
    std::vector<uint32_t> ends;
    ends.reserve(rowCount * 8);
    for (size_t y = 0; y < rowCount; ++y) {
        rows[y] = static_cast<uint32_t>(ends.size());
        const size_t row = y * static_cast<size_t>(width);
        if (width <= 0) {
            continue;
        }
        auto kind = classOf(row);
        for (int x = 1; x < width; ++x) {
            const auto here = classOf(row + static_cast<size_t>(x));
            if (here != kind) {
                ends.push_back(static_cast<uint32_t>(x));
                kind = here;
            }
        }
        ends.push_back(static_cast<uint32_t>(width));
    }
    rows[rowCount] = static_cast<uint32_t>(ends.size());
    return FromEnds(std::max(width, 0), static_cast<int>(rowCount), rows, ends);
}

template <typename Stored>
std::unique_ptr<RunTable> RunTable::Packed(Stored stored, size_t& words) const {
    if (static_cast<uint32_t>(width_) > kWidestPacked) {
        return nullptr;
    }
    std::unique_ptr<uint32_t[]> rows(new uint32_t[2 * static_cast<size_t>(height_) + 1]);
    std::vector<StoredStretch> stretches;
    size_t next = 0;
    for (int y = 0; y < height_; ++y) {
        rows[y] = static_cast<uint32_t>(stretches.size());
        rows[static_cast<size_t>(height_) + 1 + static_cast<size_t>(y)] = static_cast<uint32_t>(next);
        uint32_t start = 0, kept = 0;
        bool open = false;  // whether the last run was kept: a kept run then lengthens the last stretch
        // One segment a row at this width: a run ends a column after its last.
        for (uint32_t i = lines_[y]; i < lines_[y + 1]; ++i) {
            const uint32_t end = lasts_[i] + 1u;
            const uint32_t count = end - start;
            const bool keep = stored(y, start, count);
            if (keep && open) {
                stretches.back().end = static_cast<uint16_t>(end);
            } else if (keep) {
                stretches.push_back({static_cast<uint16_t>(start), static_cast<uint16_t>(end),
                                     static_cast<uint16_t>(start - kept), static_cast<uint16_t>(i - lines_[y])});
            }
            kept += keep ? count : 0;
            open = keep;
            start = end;
        }
        next += kept;
    }
    rows[height_] = static_cast<uint32_t>(stretches.size());
    words = next;
    std::unique_ptr<RunTable> table(new RunTable(*this));
    table->stretchRows_ = std::move(rows);
    table->stretchCount_ = stretches.size();
    table->stretches_.reset(new StoredStretch[std::max<size_t>(stretches.size(), 1)]);
    std::copy(stretches.begin(), stretches.end(), table->stretches_.get());
    return table;
}

template <typename Fn>
void RunTable::Stretches(int y, uint32_t x, uint32_t n, uint32_t& hint, Fn fn) const {
    const StoredStretch* first = stretches_.get() + stretchRows_[y];
    const uint32_t count = stretchRows_[y + 1] - stretchRows_[y];
    const uint32_t rowWord = stretchRows_[static_cast<size_t>(height_) + 1 + static_cast<size_t>(y)];
    // The first stretch that ends past x, stepped to from the row before's.
    uint32_t i = std::min(hint, count);
    while (i > 0 && first[i - 1].end > x) {
        --i;
    }
    while (i < count && first[i].end <= x) {
        ++i;
    }
    hint = i;
    const uint32_t last = x + n;
    const uint16_t* runs = lasts_.get() + lines_[y];  // one segment a row at a packed table's width
    for (; i < count && first[i].begin < last; ++i) {
        const StoredStretch s = first[i];
        const uint32_t from = std::max<uint32_t>(s.begin, x);
        const uint32_t to = std::min<uint32_t>(s.end, last);
        fn(from - x, rowWord + from - s.skipped, to - from, RunCursor(runs + s.run, from, 0));
    }
}

}  // namespace Plix
