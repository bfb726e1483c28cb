/*
 * Checks a built depth sorter for parts the static order silently leaves out, returning one
 * finding per problem with a kind, the part concerned (null only for the no-root case) and a log
 * text. It reads only the sorter's public lists, so it sees the registrations and the result of
 * the last Build; BuildNow logs its findings in debug builds. Findings come in a fixed order:
 * off-screen parts, bad depth lines, hanging parts, cycles of relations, lines stuck after a
 * cycle, then an empty static order. Line parts are indexed in registration order, as
 * WalkRelations does.
 */
#include "board/depth/kc_z_order_lint.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <unordered_set>

#include "board/depth/kc_z_order.h"
#include "board/depth/kc_z_order_line.h"

namespace {

// Formats a part as <item:part>, the form the sorter's log uses.
std::string Name(const KCDepthPart* part) { return "<" + part->GetItemName() + ":" + part->GetPartName() + ">"; }

std::string PointText(Plix::Point p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

}  // namespace

std::vector<ZOrderFinding> LintZOrder(const KCZOrder& order)
{
    using Kind = ZOrderFinding::Kind;
    std::vector<ZOrderFinding> findings;

    for (KCDepthPart* part : order.GetOffScreenParts()) {
        const KCZOrderLine line = KCZOrderLine::Of(*part);
        for (int i = 0; i < KCDepthPart::kOrderPoints; ++i) {
            if (!KCZOrderLine::OnScreen(line.points[i])) {
                findings.push_back({Kind::OffScreen, part,
                                    Name(part) + ": order point " + std::to_string(i) + " " +
                                        PointText(line.points[i]) + " lies off the screen; never drawn"});
                // Only the first off-screen order point is reported, so each off-screen part
                // yields one finding.
                break;
            }
        }
    }

    for (KCDepthPart* part : order.GetLineParts()) {
        const KCZOrderLine line = KCZOrderLine::Of(*part);
        // A degenerate line is reported as that alone; otherwise a line with a leftward segment,
        // e.g. (50, 10) (20, 10) (80, 10), is reported once, since ForEachCell skips a segment
        // whose start x is at or right of its end.
        if (line.IsDegenerate()) {
            findings.push_back({Kind::InvalidLine, part, Name(part) + ": no depth line; drawn at the back"});
        } else if (line.points[1].x < line.points[0].x || line.points[2].x < line.points[1].x) {
            findings.push_back({Kind::InvalidLine, part,
                                Name(part) + ": depth line runs right to left " + PointText(line.points[0]) + " " +
                                    PointText(line.points[1]) + " " + PointText(line.points[2]) +
                                    "; that stretch orders nothing"});
        }
    }

    // Hanging parts: follow the z-parents to the top; a loop never reaches one.
    const std::vector<KCDepthPart*>& drawn = order.GetStaticOrder();
    const std::unordered_set<KCDepthPart*> placed(drawn.begin(), drawn.end());
    for (const auto& [part, parent] : order.GetHangingParts()) {
        KCDepthPart* top = parent;
        // Seeding seen with the part itself catches a loop that runs back through it; the walk
        // stops at a part without a z-parent or at a repeat.
        std::unordered_set<KCDepthPart*> seen{part};
        while (top && top->GetZParent() && seen.insert(top).second)
            top = top->GetZParent();
        // Ending on a part that still has a z-parent means a repeat stopped the walk, so the chain
        // loops; otherwise the message names the top the chain reached.
        if (top && top->GetZParent()) {
            findings.push_back({Kind::Isolated, part, Name(part) + ": hangs in a loop of z-parents; never drawn"});
        } else if (!placed.count(part)) {
            findings.push_back({Kind::NeverDrawn, part,
                                Name(part) + ": hangs on " + Name(top) + ", which is not in the static order; never "
                                                                        "drawn"});
        }
    }

    // Lines on a cycle of relations, and lines after one.
    const std::vector<KCDepthPart*>& lines = order.GetLineParts();
    std::unordered_map<KCDepthPart*, std::size_t> index;
    for (KCDepthPart* part : lines)
        index.try_emplace(part, index.size());
    std::vector<std::vector<std::size_t>> successors(index.size());
    for (const auto& [before, after] : order.GetRelations()) {
        const auto from = index.find(before);
        const auto to = index.find(after);
        if (from != index.end() && to != index.end())
            successors[from->second].push_back(to->second);
    }
    // reaches[i]: the lines reachable from line i by at least one relation.
    std::vector<std::vector<bool>> reaches(index.size(), std::vector<bool>(index.size(), false));
    for (std::size_t i = 0; i < index.size(); ++i) {
        // Walking from i's direct successors sets reaches[i][i] only when a path leads back to i,
        // that is, when line i lies on a cycle; n lines cost n * n flags.
        std::vector<std::size_t> pending(successors[i]);
        while (!pending.empty()) {
            const std::size_t next = pending.back();
            pending.pop_back();
            if (reaches[i][next])
                continue;
            reaches[i][next] = true;
            pending.insert(pending.end(), successors[next].begin(), successors[next].end());
        }
    }
    std::vector<KCDepthPart*> byIndex(index.size());
    for (const auto& [part, i] : index)
        byIndex[i] = part;
    std::vector<bool> reported(index.size(), false);
    for (std::size_t i = 0; i < index.size(); ++i) {
        if (!reaches[i][i] || reported[i])
            continue;
        std::string members;
        // Members are the lines that both reach i and are reached from it. Starting at j = i
        // suffices: an earlier member of the same cycle would have been met first and marked i
        // reported. E.g. relations A->B and B->A, with A at 0 and B at 1, give one finding listing
        // A and B.
        for (std::size_t j = i; j < index.size(); ++j) {
            if (reaches[i][j] && reaches[j][i]) {
                reported[j] = true;
                members += " " + Name(byIndex[j]);
            }
        }
        findings.push_back({Kind::Cycle, byIndex[i],
                            "lines each drawn before the other, none drawn:" + members});
    }
    for (std::size_t i = 0; i < index.size(); ++i) {
        // Reports a line that is not on a cycle and not placed but is reachable from a cycle line,
        // naming the lowest-indexed such cycle line.
        if (reaches[i][i] || placed.count(byIndex[i]))
            continue;
        for (std::size_t c = 0; c < index.size(); ++c) {
            if (reaches[c][c] && reaches[c][i]) {
                findings.push_back({Kind::AfterCycle, byIndex[i],
                                    Name(byIndex[i]) + ": drawn only after the cycle through " + Name(byIndex[c]) +
                                        "; never drawn"});
                break;
            }
        }
    }
    // Lines exist yet none was placed: WalkRelations found no line without a predecessor and
    // stopped.
    if (!lines.empty() && drawn.empty())
        findings.push_back({Kind::NoRoot, nullptr, "every line comes after another: no static part is drawn"});
    return findings;
}
