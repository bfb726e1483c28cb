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
    RunCursor() = default;
    RunCursor(const uint32_t* ends, uint32_t origin, size_t places = 0)
        : end_(ends), places_(places), origin_(origin) {}

    explicit operator bool() const { return end_ != nullptr; }

    uint32_t Length(size_t x) {
        const uint32_t at = origin_ + static_cast<uint32_t>(x);
        while (*end_ <= at) {
            ++end_;
        }
        return *end_ - at;
    }
    // The same cut to a draw of n columns from the origin on (x < n).
    uint32_t Length(size_t x, size_t n) {
        return std::min(Length(x), static_cast<uint32_t>(n - x));
    }

    // The same row read from x columns further on (the cursor's own position stays where it is).
    RunCursor From(size_t x) const { return {end_, origin_ + static_cast<uint32_t>(x), places_}; }

    // Of a table with places (RunTable::Placed): where the run that holds column origin + x keeps its pixels,
    // as Length(x) finds it. Its pixel at that column is word Place(x) + origin + x of the packed store;
    // RunTable::kNotStored for a clear run, whose pixels are not kept.
    int32_t Place(size_t x) {
        Length(x);
        return static_cast<int32_t>(end_[places_]);
    }
    // The columns from origin + x to the end of the stretch of stored runs that holds it, cut to a draw of n
    // columns from the origin on (x < n; the run that holds x is stored): their pixels follow each other in the
    // packed store.
    uint32_t StoredLength(size_t x, size_t n) {
        uint32_t length = Length(x, n);
        const int32_t place = static_cast<int32_t>(end_[places_]);
        for (size_t at = x + length; at < n; at = x + length) {
            const uint32_t more = Length(at, n);
            if (static_cast<int32_t>(end_[places_]) != place) {
                break;
            }
            length += more;
        }
        return length;
    }

private:
    const uint32_t* end_ = nullptr;
    size_t places_ = 0;  // from a run's end to its place, in words
    uint32_t origin_ = 0;
};

// The runs of an image's pixels by class, row by row: for each row the column after each of its runs, left to
// right (the last is the row's width). Only the ends are held: a run's class is that of its pixels, read from
// them. Four bytes a run, in one block: the first run of each row, then the ends.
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

    // The place of a run whose pixels a packed store does not keep.
    static constexpr int32_t kNotStored = INT32_MIN;
    // The same runs with the place of each in a packed store that keeps the pixels of the runs for which
    // stored(y, first column, count) is true, row after row and left to right, and no others: how many words
    // that store holds goes to words.
    template <typename Stored>
    std::unique_ptr<RunTable> Placed(Stored stored, size_t& words) const;
    bool HasPlaces() const { return places_ != nullptr; }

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
    // The ends of row y, [RowEnds(y), RowEnds(y + 1)).
    const uint32_t* RowEnds(int y) const { return ends_ + rows_[y]; }
    size_t RunCount() const { return runCount_; }
    // What the table holds, in bytes.
    size_t Bytes() const {
        return sizeof(RunTable) + (static_cast<size_t>(height_) + 1 + runCount_ * (places_ ? 2 : 1)) * 4;
    }

private:
    RunTable(int width, int height, const uint32_t* rows, const uint32_t* ends, size_t runCount,
             const int32_t* places = nullptr);

    int width_ = 0;
    int height_ = 0;
    size_t runCount_ = 0;
    std::unique_ptr<uint32_t[]> block_;
    const uint32_t* rows_ = nullptr;  // height + 1 indexes into ends_
    const uint32_t* ends_ = nullptr;
    // Where there are places: one a run, right after the ends (a cursor finds a run's place runCount_ words on
    // from its end).
    const int32_t* places_ = nullptr;
};

inline RunCursor RunTable::Row(int y, int x, uint32_t& hint) const {
    const uint32_t at = static_cast<uint32_t>(x);
    const uint32_t* first = RowEnds(y);
    const uint32_t count = rows_[y + 1] - rows_[y];
    const size_t places = places_ ? runCount_ : 0;
    if (at == 0 || count == 0) {
        hint = 0;
        return {first, at, places};
    }
    // The first end past x: the end of the run that holds it.
    uint32_t i;
    if (hint >= count) {
        // No row before: a search without branches to mispredict.
        const uint32_t* end = first;
        uint32_t left = count;
        while (left > 1) {
            const uint32_t half = left / 2;
            end = end[half - 1] <= at ? end + half : end;
            left -= half;
        }
        i = static_cast<uint32_t>(end - first) + (*end <= at ? 1 : 0);
    } else {
        // From the run the row before found: a step or two.
        i = hint;
        while (i > 0 && first[i - 1] > at) {
            --i;
        }
        while (i < count && first[i] <= at) {
            ++i;
        }
    }
    hint = i;
    return {first + i, at, places};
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
std::unique_ptr<RunTable> RunTable::Placed(Stored stored, size_t& words) const {
    std::vector<int32_t> places(runCount_);
    size_t next = 0;
    for (int y = 0; y < height_; ++y) {
        uint32_t start = 0;
        for (uint32_t i = rows_[y]; i < rows_[y + 1]; ++i) {
            const uint32_t count = ends_[i] - start;
            if (stored(y, start, count)) {
                // Word next holds column start: the run's columns are read at next - start on.
                places[i] = static_cast<int32_t>(static_cast<int64_t>(next) - start);
                next += count;
            } else {
                places[i] = kNotStored;
            }
            start = ends_[i];
        }
    }
    words = next;
    return std::unique_ptr<RunTable>(new RunTable(width_, height_, rows_, ends_, runCount_, places.data()));
}

}  // namespace Plix
