#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "board/depth/kc_depth_part.h"

// The depth sorter: orders the board's parts back to front on the 1024 x 768 screen.
//
// Static parts with three on-screen order points are line parts: their depth lines make a coverage map that
// tells, for every screen cell, the nearest line above it. Build makes the map and derives "drawn before"
// relations from it once per level and walks them to the static order. Parts hanging on another part (GetZParent) are drawn
// directly after the top-level part of their family. GetDrawList slots the moving parts into a copy of the
// static order next to the nearest line above them and appends the parts that are always on top.
//
// Registration, Build and Clear run while no level plays (on the loader thread); GetDrawList and the child
// registrations on the main thread. The sorter never owns a part.
class KCZOrder {
public:
    static constexpr int kScreenWidth = 1024;
    static constexpr int kScreenHeight = 768;

    KCZOrder();
    ~KCZOrder();
    KCZOrder(const KCZOrder&) = delete;
    KCZOrder& operator=(const KCZOrder&) = delete;

    // Empties the map, every list and every registration (between levels).
    void Clear();
    // Registers a part: a movable one is placed anew at every rebuild of the draw list; a static one with three
    // on-screen order points is a line part, or a hanging part when it has a z-parent; any other is never drawn.
    void AddPart(KCDepthPart* part, bool movable);
    // Registers a part drawn on top of everything, in registration order.
    void AddOverPart(KCDepthPart* part);
    // Computes the static order from the registered parts; once per level, after every registration.
    void Build();
    // Build only notes that the order is wanted and the first GetDrawList after it computes it: for a program
    // that never draws (the headless harness), which so never pays for the map and the relations. The game
    // builds as the level loads, off the main thread. What the accessors below read is then that of the last
    // order computed.
    void SetBuildWhenDrawn(bool deferred) { mBuildWhenDrawn = deferred; }
    // The parts to draw, back to front; rebuilt when dirty or when empty.
    const std::vector<KCDepthPart*>& GetDrawList(bool dirty);
    // Draws child directly after / before the moving part parent at the next rebuild of the draw list only.
    // A pair is registered once.
    void AddFrontChild(KCDepthPart* parent, KCDepthPart* child);
    void AddBackChild(KCDepthPart* parent, KCDepthPart* child);
    // Counts the rebuilds of the draw list (and the clears) that forgot the children: a caller that registers the
    // same children every step registers them again only when this moved on since.
    std::uint64_t GetChildrenRound() const { return mChildrenRound; }

    // The result of the last Build.
    const std::vector<KCDepthPart*>& GetStaticOrder() const { return mStaticOrder; }

    // As of the last Build, for every screen cell: the nearest line above it. distance 0 means none; otherwise
    // the number of rows from that line (1 on the line itself) and the part that owns it.
    struct CoverageCell {
        int32_t distance = 0;
        KCDepthPart* part = nullptr;
    };
    CoverageCell GetCell(int x, int y) const;

    // The relations "first drawn before second" the last Build found, in the order found.
    const std::vector<std::pair<KCDepthPart*, KCDepthPart*>>& GetRelations() const { return mRelations; }
    // The line parts, in registration order.
    const std::vector<KCDepthPart*>& GetLineParts() const { return mLineParts; }
    // The hanging parts, in registration order, each with its z-parent as it was at registration.
    const std::vector<std::pair<KCDepthPart*, KCDepthPart*>>& GetHangingParts() const { return mHanging; }
    // The static parts with an order point off the screen, which are never drawn, in registration order.
    const std::vector<KCDepthPart*>& GetOffScreenParts() const { return mOffScreen; }
    const std::vector<KCDepthPart*>& GetMovingParts() const { return mMovingParts; }
    const std::vector<KCDepthPart*>& GetOverParts() const { return mOverParts; }

private:
    void BuildNow();
    void BuildRuns();
    void BuildFamilies();
    void BuildRelations();
    void WalkRelations();
    void AppendWithFamily(KCDepthPart* part);
    void PlaceMovingPart(KCDepthPart* part);

    // The nearest line above a cell is that of the lowest row at or above it where a line starts its run down
    // the column: each column is a short list of such runs, top to bottom, so that a moving part's line, read
    // across the columns, reads a few words a column next to the last (a grid of every cell, read across, would
    // read a page a column). A run is one word: its row in the high bits, above the line part's number (its
    // place in mLineParts plus one).
    static constexpr int kRowBits = 10;
    static_assert(kScreenHeight < (1 << kRowBits));
    static constexpr int kNumberBits = 32 - kRowBits;
    static constexpr std::size_t kMaxGridParts = (std::size_t{1} << kNumberBits) - 1;
    static uint32_t Run(int row, std::size_t number)
    {
        return static_cast<uint32_t>(row) << kNumberBits | static_cast<uint32_t>(number);
    }
    static int RowOf(uint32_t run) { return static_cast<int>(run >> kNumberBits); }
    static std::size_t NumberOf(uint32_t run) { return run & kMaxGridParts; }
    KCDepthPart* PartOf(uint32_t run) const { return mLineParts[NumberOf(run) - 1]; }
    // The run covering a cell on the screen, or null where no line lies at or above it.
    const uint32_t* RunAt(int x, int y) const
    {
        const uint32_t* first = mRuns.data() + mColumnRuns[static_cast<std::size_t>(x)];
        const uint32_t* last = mRuns.data() + mColumnRuns[static_cast<std::size_t>(x) + 1];
        const uint32_t* after = std::upper_bound(first, last, Run(y, kMaxGridParts));
        return after != first ? after - 1 : nullptr;
    }
    // Column x's runs are mRuns[mColumnRuns[x] .. mColumnRuns[x + 1]).
    std::vector<uint32_t> mColumnRuns;
    std::vector<uint32_t> mRuns;
    std::vector<KCDepthPart*> mLineParts;
    std::vector<std::pair<KCDepthPart*, KCDepthPart*>> mHanging;  // (part, z-parent)
    // Top-level part -> the parts hanging on it directly or through other hanging parts, in attachment order.
    std::unordered_map<KCDepthPart*, std::vector<KCDepthPart*>> mFamilies;
    std::vector<KCDepthPart*> mFamilyTops;  // in the order the families were formed
    std::vector<std::pair<KCDepthPart*, KCDepthPart*>> mRelations;
    std::vector<KCDepthPart*> mStaticOrder;
    std::vector<KCDepthPart*> mOffScreen;
    std::vector<KCDepthPart*> mMovingParts;
    std::vector<KCDepthPart*> mOverParts;
    std::vector<std::pair<KCDepthPart*, KCDepthPart*>> mBackChildren;   // (parent, child)
    std::vector<std::pair<KCDepthPart*, KCDepthPart*>> mFrontChildren;  // (parent, child)
    std::vector<KCDepthPart*> mDrawList;
    bool mBuildWhenDrawn = false;
    bool mBuildPending = false;
    std::uint64_t mChildrenRound = 0;
};
