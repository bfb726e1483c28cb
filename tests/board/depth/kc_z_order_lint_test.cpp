/*
 * Checks that LintZOrder reports one finding for each fault in a layout built to contain all of
 * them, in a fixed order: off-screen, invalid line, never drawn, isolated, cycle, then after
 * cycle. Next, a layout holding only the cycle must also report the missing root, and a clean
 * layout must report nothing.
 */
#include "board/depth/kc_z_order_lint.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/depth/kc_z_order.h"
#include "tests/board/depth/test_depth_part.h"

namespace {

using boardtest::TestDepthPart;
using Kind = ZOrderFinding::Kind;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Reduces each finding to its kind and part name, using an empty name when the finding has no
// part, as NoRoot does.
std::vector<std::pair<Kind, std::string>> Summary(const std::vector<ZOrderFinding>& findings)
{
    std::vector<std::pair<Kind, std::string>> summary;
    for (const ZOrderFinding& finding : findings)
        summary.emplace_back(finding.kind, finding.part ? finding.part->GetPartName() : "");
    return summary;
}

TEST(ZOrderLint, ReportsEveryPartTheOrderLeavesOut)
{
    // A and B form a cycle (A over B on the left, under it on the right); C lies below both.
    TestDepthPart a("A", {0, 100}, {100, 100}, {200, 300});
    TestDepthPart b("B", {0, 200}, {100, 200}, {200, 200});
    TestDepthPart c("C", {0, 500}, {100, 500}, {200, 500});
    TestDepthPart onC("OnC", &c);
    TestDepthPart wall("Wall", {500, 50}, {600, 50}, {700, 50});
    // Its points run from right to left, so the line is reported as invalid.
    TestDepthPart backwards("Backwards", {700, 300}, {600, 300}, {650, 300});
    TestDepthPart none("None");
    // Its middle point sits at row 768, which puts it off the screen.
    TestDepthPart off("Off", {10, 10}, {10, 768}, {20, 10});
    TestDepthPart hero("Hero", {0, 700}, {5, 700}, {10, 700});
    TestDepthPart onHero("OnHero", &hero);
    TestDepthPart loopA("LoopA");
    TestDepthPart loopB("LoopB", &loopA);
    // The two parts hang on each other; only LoopB is registered, and it is reported as isolated.
    loopA.SetZParent(&loopB);
    TestDepthPart hangsOnWall("Lamp", &wall);

    auto order = std::make_unique<KCZOrder>();
    for (TestDepthPart* part : {&a, &b, &c, &onC, &wall, &backwards, &none, &off, &onHero, &loopB, &hangsOnWall})
        order->AddPart(part, false);
    // Hero moves, so OnHero, which hangs on it, is never drawn; OnC is never drawn because C comes
    // after the cycle.
    order->AddPart(&hero, true);
    order->Build();
    EXPECT_THAT(Summary(LintZOrder(*order)),
                ElementsAre(std::pair(Kind::OffScreen, "Off"), std::pair(Kind::InvalidLine, "Backwards"),
                            std::pair(Kind::InvalidLine, "None"), std::pair(Kind::NeverDrawn, "OnC"),
                            std::pair(Kind::NeverDrawn, "OnHero"), std::pair(Kind::Isolated, "LoopB"),
                            std::pair(Kind::Cycle, "A"), std::pair(Kind::AfterCycle, "C")));

    // Only the cycle: no root either.
    order->Clear();
    order->AddPart(&a, false);
    order->AddPart(&b, false);
    order->Build();
    EXPECT_THAT(Summary(LintZOrder(*order)),
                ElementsAre(std::pair(Kind::Cycle, "A"), std::pair(Kind::NoRoot, "")));

    // A clean layout has nothing to say.
    order->Clear();
    // The lamp hangs on the wall and C lies below both, so this layout has no fault to report.
    order->AddPart(&wall, false);
    order->AddPart(&hangsOnWall, false);
    order->AddPart(&c, false);
    order->Build();
    EXPECT_THAT(LintZOrder(*order), IsEmpty());
}

}  // namespace
