#include "board/depth/kc_z_order.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <unordered_set>

#include "board/depth/kc_z_order_line.h"
#include "board/depth/kc_z_order_lint.h"
#include "engine/app/dev_settings.h"
#include "engine/app/engine_log.h"

namespace {

constexpr std::size_t kGridCells = static_cast<std::size_t>(KCZOrder::kScreenWidth) * KCZOrder::kScreenHeight;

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

// The grid starts as zero pages: columns no line reaches never cost memory. An all-zero cell is {0, null}.
KCZOrder::KCZOrder() : grid_(static_cast<CoverageCell*>(std::calloc(kGridCells, sizeof(CoverageCell))))
{
    if (!grid_)
        throw std::bad_alloc();
}

KCZOrder::~KCZOrder() = default;

void KCZOrder::Clear()
{
    // Only the columns some line reached hold anything.
    if (touchedEnd_ > touchedBegin_) {
        std::fill(grid_.get() + static_cast<std::size_t>(touchedBegin_) * kScreenHeight,
                  grid_.get() + static_cast<std::size_t>(touchedEnd_) * kScreenHeight, CoverageCell{});
    }
    touchedBegin_ = kScreenWidth;
    touchedEnd_ = 0;
    lineParts_.clear();
    hanging_.clear();
    offScreen_.clear();
    families_.clear();
    familyTops_.clear();
    relations_.clear();
    staticOrder_.clear();
    movingParts_.clear();
    overParts_.clear();
    backChildren_.clear();
    frontChildren_.clear();
    drawList_.clear();
}

void KCZOrder::AddPart(KCDepthPart* part, bool movable)
{
    if (!part)
        return;
    if (movable) {
        movingParts_.push_back(part);
        return;
    }
    const KCZOrderLine line = KCZOrderLine::Of(*part);
    if (!line.OnScreen()) {
        offScreen_.push_back(part);
        return;
    }
    if (KCDepthPart* parent = part->GetZParent()) {
        hanging_.emplace_back(part, parent);
        return;
    }
    lineParts_.push_back(part);
    FillGrid(part);
}

void KCZOrder::AddOverPart(KCDepthPart* part)
{
    if (part)
        overParts_.push_back(part);
}

void KCZOrder::FillGrid(KCDepthPart* part)
{
    // Every cell ends with the nearest line above it; of two equally near lines the earlier one keeps it.
    const KCZOrderLine sorted = KCZOrderLine::Of(*part).SortedByX();
    for (int segment = 0; segment < 2; ++segment) {
        sorted.ForEachCell(segment, [&](int x, int y) {
            touchedBegin_ = std::min(touchedBegin_, x);
            touchedEnd_ = std::max(touchedEnd_, x + 1);
            CoverageCell* column = grid_.get() + static_cast<std::size_t>(x) * kScreenHeight;
            for (int k = y; k < kScreenHeight; ++k) {
                const int32_t distance = k - y + 1;
                if (column[k].distance != 0 && column[k].distance <= distance)
                    break;
                column[k] = {distance, part};
            }
        });
    }
}

void KCZOrder::Build()
{
    staticOrder_.clear();
    families_.clear();
    familyTops_.clear();
    relations_.clear();
    drawList_.clear();
    if (!lineParts_.empty()) {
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
        for (const auto& [part, parent] : hanging_) {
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
        auto [family, added] = families_.try_emplace(parent);
        if (added) {
            familyTops_.push_back(parent);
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
            families_[top->second].push_back(part);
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
        for (KCDepthPart* top : familyTops_) {
            LogPart("  +Parent object: <%s:%s>", top);
            for (KCDepthPart* member : families_[top])
                LogPart("   -object: <%s:%s>", member);
        }
    }
}

void KCZOrder::BuildRelations()
{
    std::unordered_map<KCDepthPart*, std::unordered_set<KCDepthPart*>> found;
    for (KCDepthPart* part : lineParts_) {
        const KCZOrderLine line = KCZOrderLine::Of(*part);
        if (line.IsDegenerate() || part->GetZParent()) {
            LogPart("WARNING: Invalid part (no zorder, no zparent): <%s:%s>", part);
            continue;
        }
        std::unordered_set<KCDepthPart*>& after = found[part];
        for (int segment = 0; segment < 2; ++segment) {
            line.ForEachCell(segment, [&](int x, int y) {
                const CoverageCell* column = grid_.get() + static_cast<std::size_t>(x) * kScreenHeight;
                if (column[y].part != part)
                    return;
                for (int k = y + 1; k < kScreenHeight; ++k) {
                    KCDepthPart* below = column[k].part;
                    if (below == part)
                        continue;
                    if (below && after.insert(below).second)
                        relations_.emplace_back(part, below);
                    break;
                }
            });
        }
    }
}

void KCZOrder::AppendWithFamily(KCDepthPart* part)
{
    staticOrder_.push_back(part);
    const auto family = families_.find(part);
    if (family != families_.end())
        staticOrder_.insert(staticOrder_.end(), family->second.begin(), family->second.end());
}

void KCZOrder::WalkRelations()
{
    // Line parts by index; for each, its relations in the order found and the parts that must come before it.
    std::unordered_map<KCDepthPart*, int> index;
    for (KCDepthPart* part : lineParts_)
        index.try_emplace(part, static_cast<int>(index.size()));
    std::vector<std::vector<int>> successors(index.size());
    std::vector<std::vector<int>> predecessors(index.size());
    for (const auto& [before, after] : relations_) {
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
    for (KCDepthPart* part : lineParts_) {
        const int i = index[part];
        if (!predecessors[i].empty() || placed[i])
            continue;
        placed[i] = true;
        AppendWithFamily(part);
        if (dump)
            LogPart("  [root]: <%s:%s>", part);
    }
    if (dump) {
        for (KCDepthPart* part : lineParts_) {
            LogPart("   -- <%s:%s>", part);
            for (const int after : successors[index[part]])
                LogPart("   -- <%s:%s>", byIndex[after]);
        }
    }
    if (staticOrder_.empty()) {
        LogMessage("!!!Critical Error: Can't find root object, remake z-order");
        return;
    }

    // Depth first from every placed part: a part is placed once all the parts before it are, and visited at
    // once. The stack stands in for recursion, which a long chain of lines would carry too deep.
    std::vector<std::pair<int, std::size_t>> stack;
    for (std::size_t next = 0; next < staticOrder_.size(); ++next) {
        const auto start = index.find(staticOrder_[next]);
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
    if (!dirty && !drawList_.empty())
        return drawList_;
    drawList_ = staticOrder_;
    // Lowest on the screen first; equal rows keep registration order.
    std::vector<std::pair<int, KCDepthPart*>> moving;
    moving.reserve(movingParts_.size());
    std::unordered_set<KCDepthPart*> handled;
    for (KCDepthPart* part : movingParts_) {
        if (handled.insert(part).second)
            moving.emplace_back(part->GetOrderPoint(0).y, part);
    }
    std::stable_sort(moving.begin(), moving.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& entry : moving)
        PlaceMovingPart(entry.second);
    drawList_.insert(drawList_.end(), overParts_.begin(), overParts_.end());
    backChildren_.clear();
    frontChildren_.clear();
    return drawList_;
}

void KCZOrder::PlaceMovingPart(KCDepthPart* part)
{
    // The nearest line above the part's own line: the cell of smallest distance along it, the later on ties, a
    // cell with no line above winning over all.
    const KCZOrderLine line = KCZOrderLine::Of(*part);
    const CoverageCell* candidate = nullptr;
    if (KCZOrderLine::OnScreen(line.points[1]))
        candidate = &GetCell(line.points[1].x, line.points[1].y);
    for (int segment = 0; segment < 2; ++segment) {
        line.ForEachCell(segment, [&](int x, int y) {
            const CoverageCell& cell = GetCell(x, y);
            if (!candidate || cell.distance <= candidate->distance)
                candidate = &cell;
        });
    }

    std::vector<KCDepthPart*> group;
    for (const auto& [parent, child] : backChildren_) {
        if (parent == part)
            group.push_back(child);
    }
    group.push_back(part);
    for (const auto& [parent, child] : frontChildren_) {
        if (parent == part)
            group.push_back(child);
    }

    if (!candidate || !candidate->part) {
        drawList_.insert(drawList_.end(), group.begin(), group.end());
        return;
    }
    auto at = std::find(drawList_.begin(), drawList_.end(), candidate->part);
    if (at == drawList_.end())
        return;
    ++at;
    while (at != drawList_.end() && (*at)->GetZParent())
        ++at;
    drawList_.insert(at, group.begin(), group.end());
}

void KCZOrder::AddFrontChild(KCDepthPart* parent, KCDepthPart* child)
{
    const std::pair<KCDepthPart*, KCDepthPart*> pair(parent, child);
    if (parent && child && std::find(frontChildren_.begin(), frontChildren_.end(), pair) == frontChildren_.end())
        frontChildren_.push_back(pair);
}

void KCZOrder::AddBackChild(KCDepthPart* parent, KCDepthPart* child)
{
    const std::pair<KCDepthPart*, KCDepthPart*> pair(parent, child);
    if (parent && child && std::find(backChildren_.begin(), backChildren_.end(), pair) == backChildren_.end())
        backChildren_.push_back(pair);
}
