#include "board/depth/kc_z_order.h"

#include <algorithm>
#include <cstddef>
#include <unordered_set>

#include "board/depth/kc_z_order_line.h"
#include "board/depth/kc_z_order_lint.h"
#include "engine/app/dev_settings.h"
#include "engine/app/engine_log.h"

namespace {

bool AutoDump()
{
    const DebugSettings* settings = DebugSettings::Get();
    return settings && settings->AutoDumpZOrder;
}

// Logs "<item:part>" after a prefix.
void LogPart(const char* format, const KCDepthPart* part)
{
    LogMessage(format, part->GetItemName().c_str(), part->GetPartName().c_str());
}

}  // namespace

KCZOrder::KCZOrder() : mColumnRuns(kScreenWidth + 1, 0) {}

KCZOrder::~KCZOrder() = default;

KCZOrder::CoverageCell KCZOrder::GetCell(int x, int y) const
{
    const uint32_t* run = RunAt(x, y);
    if (!run)
        return {};
    return CoverageCell{y - RowOf(*run) + 1, PartOf(*run)};
}

void KCZOrder::Clear()
{
    std::fill(mColumnRuns.begin(), mColumnRuns.end(), 0u);
    mRuns.clear();
    mLineParts.clear();
    mHanging.clear();
    mOffScreen.clear();
    mFamilies.clear();
    mFamilyTops.clear();
    mRelations.clear();
    mStaticOrder.clear();
    mMovingParts.clear();
    mOverParts.clear();
    mBackChildren.clear();
    mFrontChildren.clear();
    ++mChildrenRound;
    mDrawList.clear();
    mBuildPending = false;
}

void KCZOrder::AddPart(KCDepthPart* part, bool movable)
{
    if (!part)
        return;
    if (movable) {
        mMovingParts.push_back(part);
        return;
    }
    const KCZOrderLine line = KCZOrderLine::Of(*part);
    if (!line.OnScreen()) {
        mOffScreen.push_back(part);
        return;
    }
    if (KCDepthPart* parent = part->GetZParent()) {
        mHanging.emplace_back(part, parent);
        return;
    }
    mLineParts.push_back(part);
    if (mLineParts.size() > kMaxGridParts)
        LogPart("WARNING: Too many parts with a depth line; <%s:%s> covers no cell", part);
}

void KCZOrder::AddOverPart(KCDepthPart* part)
{
    if (part)
        mOverParts.push_back(part);
}

void KCZOrder::BuildRuns()
{
    // A cell's nearest line above is the lowest row at or above it that a line covers in its column; of two lines
    // on one row the earlier registered keeps it. So each column's runs come from its lines' rows sorted: the
    // cells of line parts bucketed by column (in registration order), each bucket sorted by row.
    const std::size_t parts = std::min(mLineParts.size(), kMaxGridParts);
    std::vector<KCZOrderLine> lines;
    lines.reserve(parts);
    for (std::size_t i = 0; i < parts; ++i)
        lines.push_back(KCZOrderLine::Of(*mLineParts[i]).SortedByX());
    std::vector<uint32_t> begins(kScreenWidth + 1, 0);
    for (const KCZOrderLine& line : lines)
        for (int segment = 0; segment < 2; ++segment)
            line.ForEachCell(segment, [&](int x, int) { ++begins[static_cast<std::size_t>(x) + 1]; });
    for (int x = 0; x < kScreenWidth; ++x)
        begins[x + 1] += begins[x];
    // A mark is a run of one cell's line: sorting the marks sorts by row, then by registration.
    std::vector<uint32_t> marks(begins[kScreenWidth]);
    std::vector<uint32_t> next(begins.begin(), begins.end() - 1);
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (int segment = 0; segment < 2; ++segment)
            lines[i].ForEachCell(segment, [&](int x, int y) {
                marks[next[static_cast<std::size_t>(x)]++] = Run(y, i + 1);
            });
    mRuns.clear();
    mRuns.reserve(marks.size());
    for (int x = 0; x < kScreenWidth; ++x) {
        mColumnRuns[static_cast<std::size_t>(x)] = static_cast<uint32_t>(mRuns.size());
        const auto first = marks.begin() + begins[x];
        const auto last = marks.begin() + begins[x + 1];
        std::sort(first, last);
        // The later lines on a row lose to the first.
        for (auto mark = first; mark != last; ++mark) {
            if (mRuns.size() == mColumnRuns[static_cast<std::size_t>(x)] || RowOf(mRuns.back()) != RowOf(*mark))
                mRuns.push_back(*mark);
        }
    }
    mColumnRuns[kScreenWidth] = static_cast<uint32_t>(mRuns.size());
}

void KCZOrder::Build()
{
    mBuildPending = mBuildWhenDrawn;
    if (!mBuildPending)
        BuildNow();
}

void KCZOrder::BuildNow()
{
    mStaticOrder.clear();
    mFamilies.clear();
    mFamilyTops.clear();
    mRelations.clear();
    mDrawList.clear();
    BuildRuns();
    if (!mLineParts.empty()) {
        BuildFamilies();
        BuildRelations();
        WalkRelations();
    }
    // Developer builds say what the order silently leaves out.
    if (DebugSettings::IsDebugEnabled()) {
        for (const ZOrderFinding& finding : LintZOrder(*this))
            LogMessage("Z-order lint: %s", finding.text.c_str());
    }
}

void KCZOrder::BuildFamilies()
{
    // Pending hanging parts grouped by z-parent, the groups in the order their z-parents first appear.
    std::vector<std::pair<KCDepthPart*, KCDepthPart*>> pending;
    {
        std::vector<KCDepthPart*> parents;
        std::unordered_map<KCDepthPart*, std::vector<KCDepthPart*>> groups;
        for (const auto& [part, parent] : mHanging) {
            auto [group, added] = groups.try_emplace(parent);
            if (added)
                parents.push_back(parent);
            group->second.push_back(part);
        }
        for (KCDepthPart* parent : parents) {
            for (KCDepthPart* part : groups[parent])
                pending.emplace_back(part, parent);
        }
    }
    std::vector<bool> taken(pending.size(), false);
    std::unordered_map<KCDepthPart*, KCDepthPart*> topOf;  // family member -> top-level part

    // First the parts hanging directly on a top-level part: taking one never makes another eligible, so one pass
    // in pending order takes them as "the first eligible" would.
    for (std::size_t i = 0; i < pending.size(); ++i) {
        auto [part, parent] = pending[i];
        if (parent->GetZParent())
            continue;
        taken[i] = true;
        auto [family, added] = mFamilies.try_emplace(parent);
        if (added) {
            mFamilyTops.push_back(parent);
        } else {
            LogMessage("WARNING: Crossparent part: part: <%s:%s>, parent: <%s:%s>", part->GetItemName().c_str(),
                       part->GetPartName().c_str(), parent->GetItemName().c_str(), parent->GetPartName().c_str());
            LogPart("         primary part: <%s:%s>\n", family->second.front());
        }
        family->second.push_back(part);
        topOf[part] = parent;
    }
    // Then the parts hanging on members, each time the first that can join, until none can.
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < pending.size(); ++i) {
            if (taken[i])
                continue;
            auto [part, parent] = pending[i];
            const auto top = topOf.find(parent);
            if (top == topOf.end())
                continue;
            taken[i] = true;
            mFamilies[top->second].push_back(part);
            topOf[part] = top->second;
            joined = true;
            break;
        }
    }
    if (std::find(taken.begin(), taken.end(), false) != taken.end()) {
        LogMessage("Error! Isolated parts (no zorder, no zparent):\n--------------------------------------------\n");
        for (std::size_t i = 0; i < pending.size(); ++i) {
            if (!taken[i])
                LogPart("   --- part: <%s:%s>", pending[i].first);
        }
        LogMessage("-end----------------------------------------\n");
    }
    if (AutoDump()) {
        LogMessage("ZParent register:");
        for (KCDepthPart* top : mFamilyTops) {
            LogPart("  +Parent object: <%s:%s>", top);
            for (KCDepthPart* member : mFamilies[top])
                LogPart("   -object: <%s:%s>", member);
        }
    }
}

void KCZOrder::BuildRelations()
{
    std::unordered_map<KCDepthPart*, std::unordered_set<KCDepthPart*>> found;
    for (KCDepthPart* part : mLineParts) {
        const KCZOrderLine line = KCZOrderLine::Of(*part);
        if (line.IsDegenerate() || part->GetZParent()) {
            LogPart("WARNING: Invalid part (no zorder, no zparent): <%s:%s>", part);
            continue;
        }
        std::unordered_set<KCDepthPart*>& after = found[part];
        for (int segment = 0; segment < 2; ++segment) {
            line.ForEachCell(segment, [&](int x, int y) {
                const uint32_t* run = RunAt(x, y);
                if (!run || PartOf(*run) != part)
                    return;
                // The first cell below that another part owns starts the next run of another part.
                const uint32_t* end = mRuns.data() + mColumnRuns[static_cast<std::size_t>(x) + 1];
                for (++run; run != end; ++run) {
                    KCDepthPart* below = PartOf(*run);
                    if (below == part)
                        continue;
                    if (after.insert(below).second)
                        mRelations.emplace_back(part, below);
                    break;
                }
            });
        }
    }
}

void KCZOrder::AppendWithFamily(KCDepthPart* part)
{
    mStaticOrder.push_back(part);
    const auto family = mFamilies.find(part);
    if (family != mFamilies.end())
        mStaticOrder.insert(mStaticOrder.end(), family->second.begin(), family->second.end());
}

void KCZOrder::WalkRelations()
{
    // Line parts by index; for each, its relations in the order found and the parts that must come before it.
    std::unordered_map<KCDepthPart*, int> index;
    for (KCDepthPart* part : mLineParts)
        index.try_emplace(part, static_cast<int>(index.size()));
    std::vector<std::vector<int>> successors(index.size());
    std::vector<std::vector<int>> predecessors(index.size());
    for (const auto& [before, after] : mRelations) {
        successors[index[before]].push_back(index[after]);
        predecessors[index[after]].push_back(index[before]);
    }
    std::vector<KCDepthPart*> byIndex(index.size());
    for (const auto& [part, i] : index)
        byIndex[i] = part;
    std::vector<bool> placed(index.size(), false);

    const bool dump = AutoDump();
    if (dump)
        LogMessage("Root objects:");
    for (KCDepthPart* part : mLineParts) {
        const int i = index[part];
        if (!predecessors[i].empty() || placed[i])
            continue;
        placed[i] = true;
        AppendWithFamily(part);
        if (dump)
            LogPart("  [root]: <%s:%s>", part);
    }
    if (dump) {
        for (KCDepthPart* part : mLineParts) {
            LogPart("   -- <%s:%s>", part);
            for (const int after : successors[index[part]])
                LogPart("   -- <%s:%s>", byIndex[after]);
        }
    }
    if (mStaticOrder.empty()) {
        LogMessage("!!!Critical Error: Can't find root object, remake z-order");
        return;
    }

    // Depth first from every placed part: a part is placed once all the parts before it are, and visited at
    // once. The stack stands in for recursion, which a long chain of lines would carry too deep.
    std::vector<std::pair<int, std::size_t>> stack;
    for (std::size_t next = 0; next < mStaticOrder.size(); ++next) {
        const auto start = index.find(mStaticOrder[next]);
        if (start == index.end())
            continue;
        stack.emplace_back(start->second, 0);
        while (!stack.empty()) {
            auto& [visiting, relation] = stack.back();
            if (relation == successors[visiting].size()) {
                stack.pop_back();
                continue;
            }
            const int candidate = successors[visiting][relation++];
            if (placed[candidate])
                continue;
            const auto& before = predecessors[candidate];
            if (!std::all_of(before.begin(), before.end(), [&](int q) { return placed[q]; }))
                continue;
            placed[candidate] = true;
            AppendWithFamily(byIndex[candidate]);
            stack.emplace_back(candidate, 0);
        }
    }
}

const std::vector<KCDepthPart*>& KCZOrder::GetDrawList(bool dirty)
{
    if (mBuildPending) {
        mBuildPending = false;
        BuildNow();
    }
    if (!dirty && !mDrawList.empty())
        return mDrawList;
    mDrawList = mStaticOrder;
    // Lowest on the screen first; equal rows keep registration order.
    std::vector<std::pair<int, KCDepthPart*>> moving;
    moving.reserve(mMovingParts.size());
    std::unordered_set<KCDepthPart*> handled;
    for (KCDepthPart* part : mMovingParts) {
        if (handled.insert(part).second)
            moving.emplace_back(part->GetOrderPoint(0).y, part);
    }
    std::stable_sort(moving.begin(), moving.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& entry : moving)
        PlaceMovingPart(entry.second);
    mDrawList.insert(mDrawList.end(), mOverParts.begin(), mOverParts.end());
    mBackChildren.clear();
    mFrontChildren.clear();
    ++mChildrenRound;
    return mDrawList;
}

void KCZOrder::PlaceMovingPart(KCDepthPart* part)
{
    // The nearest line above the part's own line: the cell of smallest distance along it, the later on ties, a
    // cell with no line above winning over all.
    const KCZOrderLine line = KCZOrderLine::Of(*part);
    bool found = false;
    int32_t nearest = 0;  // the candidate's distance (0: no line above)
    const uint32_t* candidate = nullptr;
    const auto consider = [&](int x, int y) {
        const uint32_t* run = RunAt(x, y);
        const int32_t distance = run ? y - RowOf(*run) + 1 : 0;
        if (!found || distance <= nearest) {
            found = true;
            nearest = distance;
            candidate = run;
        }
    };
    if (KCZOrderLine::OnScreen(line.points[1]))
        consider(line.points[1].x, line.points[1].y);
    for (int segment = 0; segment < 2; ++segment)
        line.ForEachCell(segment, consider);

    std::vector<KCDepthPart*> group;
    for (const auto& [parent, child] : mBackChildren) {
        if (parent == part)
            group.push_back(child);
    }
    group.push_back(part);
    for (const auto& [parent, child] : mFrontChildren) {
        if (parent == part)
            group.push_back(child);
    }

    KCDepthPart* const above = candidate ? PartOf(*candidate) : nullptr;
    if (!above) {
        mDrawList.insert(mDrawList.end(), group.begin(), group.end());
        return;
    }
    auto at = std::find(mDrawList.begin(), mDrawList.end(), above);
    if (at == mDrawList.end())
        return;
    ++at;
    while (at != mDrawList.end() && (*at)->GetZParent())
        ++at;
    mDrawList.insert(at, group.begin(), group.end());
}

void KCZOrder::AddFrontChild(KCDepthPart* parent, KCDepthPart* child)
{
    const std::pair<KCDepthPart*, KCDepthPart*> pair(parent, child);
    if (parent && child && std::find(mFrontChildren.begin(), mFrontChildren.end(), pair) == mFrontChildren.end())
        mFrontChildren.push_back(pair);
}

void KCZOrder::AddBackChild(KCDepthPart* parent, KCDepthPart* child)
{
    const std::pair<KCDepthPart*, KCDepthPart*> pair(parent, child);
    if (parent && child && std::find(mBackChildren.begin(), mBackChildren.end(), pair) == mBackChildren.end())
        mBackChildren.push_back(pair);
}
