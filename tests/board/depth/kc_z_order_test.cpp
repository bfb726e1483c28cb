#include "board/depth/kc_z_order.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/board/depth/test_depth_part.h"

namespace {

using boardtest::PartNames;
using boardtest::TestDepthPart;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A level line at row y over the columns x0 .. x1 - 1.
std::unique_ptr<TestDepthPart> Flat(const std::string& name, int x0, int x1, int y, KCDepthPart* parent = nullptr)
{
    return std::make_unique<TestDepthPart>(name, Plix::Point{x0, y}, Plix::Point{(x0 + x1) / 2, y},
                                           Plix::Point{x1, y}, parent);
}

class ZOrderTest : public ::testing::Test {
protected:
    KCZOrder order;
};

TEST_F(ZOrderTest, HigherLineIsDrawnFirstExceptWhereAnEarlierLineHidesIt)
{
    // B lies below A over 0..400; X, registered first on A's row over 0..100, owns A's cells there.
    auto x = Flat("X", 0, 100, 100);
    auto b = Flat("B", 0, 400, 300);
    auto a = Flat("A", 0, 400, 100);
    auto c = Flat("C", 200, 400, 200);
    order.AddPart(x.get(), false);
    order.AddPart(b.get(), false);
    order.AddPart(a.get(), false);
    order.AddPart(c.get(), false);
    order.Build();
    EXPECT_THAT(PartNames(order.GetStaticOrder()), ElementsAre("X", "A", "C", "B"));
    std::vector<std::string> relations;
    for (const auto& [before, after] : order.GetRelations())
        relations.push_back(before->GetPartName() + ">" + after->GetPartName());
    // A reaches B only in 100..199 (C is nearer below it in 200..399); X alone relates to B in 0..99.
    EXPECT_THAT(relations, ElementsAre("X>B", "A>B", "A>C", "C>B"));
    EXPECT_EQ(order.GetCell(50, 100).part, x.get());
    EXPECT_EQ(order.GetCell(50, 100).distance, 1);
    EXPECT_EQ(order.GetCell(150, 299).part, a.get());
    EXPECT_EQ(order.GetCell(150, 299).distance, 200);
    EXPECT_EQ(order.GetCell(150, 99).distance, 0);
}

TEST_F(ZOrderTest, FamiliesFollowTheirTopLevelPartContiguously)
{
    auto wall = Flat("W", 0, 1000, 50);
    auto k = Flat("K", 100, 300, 300);
    auto floor = Flat("F", 0, 1000, 600);
    auto h1 = std::make_unique<TestDepthPart>("H1", k.get());
    auto g = std::make_unique<TestDepthPart>("G", h1.get());
    auto h2 = std::make_unique<TestDepthPart>("H2", k.get());
    auto h3 = std::make_unique<TestDepthPart>("H3", k.get());
    auto hero = Flat("M", 0, 10, 700);
    auto onHero = std::make_unique<TestDepthPart>("OnHero", hero.get());
    auto loopA = std::make_unique<TestDepthPart>("LA");
    auto loopB = std::make_unique<TestDepthPart>("LB", loopA.get());
    loopA->SetZParent(loopB.get());
    for (KCDepthPart* part : {static_cast<KCDepthPart*>(wall.get()), static_cast<KCDepthPart*>(k.get()),
                              static_cast<KCDepthPart*>(floor.get()), static_cast<KCDepthPart*>(h1.get()),
                              static_cast<KCDepthPart*>(g.get()), static_cast<KCDepthPart*>(h2.get()),
                              static_cast<KCDepthPart*>(h3.get()), static_cast<KCDepthPart*>(onHero.get()),
                              static_cast<KCDepthPart*>(loopA.get())})
        order.AddPart(part, false);
    order.AddPart(hero.get(), true);
    order.Build();
    // The part hanging on a moving part and the one hanging in a loop are never drawn.
    EXPECT_THAT(PartNames(order.GetStaticOrder()), ElementsAre("W", "K", "H1", "H2", "H3", "G", "F"));
    EXPECT_THAT(PartNames(order.GetDrawList(true)), ElementsAre("W", "K", "H1", "H2", "H3", "G", "F", "M"));
}

TEST_F(ZOrderTest, PartsWithoutALineOrOffTheScreen)
{
    auto line = Flat("L", 0, 100, 100);
    auto none = std::make_unique<TestDepthPart>("None");
    auto right = std::make_unique<TestDepthPart>("Right", Plix::Point{0, 10}, Plix::Point{5, 10},
                                                 Plix::Point{1024, 10});
    auto above = std::make_unique<TestDepthPart>("Above", Plix::Point{0, -1}, Plix::Point{5, 10},
                                                 Plix::Point{10, 10});
    auto vertical = std::make_unique<TestDepthPart>("Vertical", Plix::Point{500, 10}, Plix::Point{500, 20},
                                                    Plix::Point{500, 30});
    for (KCDepthPart* part : {static_cast<KCDepthPart*>(line.get()), static_cast<KCDepthPart*>(none.get()),
                              static_cast<KCDepthPart*>(right.get()), static_cast<KCDepthPart*>(above.get()),
                              static_cast<KCDepthPart*>(vertical.get())})
        order.AddPart(part, false);
    order.Build();
    EXPECT_THAT(PartNames(order.GetStaticOrder()), ElementsAre("L", "None", "Vertical"));
}

TEST_F(ZOrderTest, ACycleDropsItsPartsAndEverythingAfterThem)
{
    // A runs above B on the left and below it on the right; C lies below both, D stands apart.
    auto a = std::make_unique<TestDepthPart>("A", Plix::Point{0, 100}, Plix::Point{100, 100},
                                             Plix::Point{200, 300});
    auto b = Flat("B", 0, 200, 200);
    auto c = Flat("C", 0, 200, 500);
    auto d = Flat("D", 600, 700, 100);
    auto e = Flat("E", 600, 700, 200);
    for (KCDepthPart* part : {static_cast<KCDepthPart*>(a.get()), static_cast<KCDepthPart*>(b.get()),
                              static_cast<KCDepthPart*>(c.get()), static_cast<KCDepthPart*>(d.get()),
                              static_cast<KCDepthPart*>(e.get())})
        order.AddPart(part, false);
    order.Build();
    EXPECT_THAT(PartNames(order.GetStaticOrder()), ElementsAre("D", "E"));

    // With only the cycle left there is no root: nothing static is drawn, the moving parts still are.
    order.Clear();
    auto hero = Flat("M", 500, 510, 700);
    order.AddPart(a.get(), false);
    order.AddPart(b.get(), false);
    order.AddPart(hero.get(), true);
    order.Build();
    EXPECT_THAT(order.GetStaticOrder(), IsEmpty());
    EXPECT_THAT(PartNames(order.GetDrawList(true)), ElementsAre("M"));
}

class MovingPartsTest : public ZOrderTest {
protected:
    void SetUp() override { RegisterScene(order); }
    void RegisterScene(KCZOrder& sorter)
    {
        sorter.AddPart(wall.get(), false);
        sorter.AddPart(counter.get(), false);
        sorter.AddPart(onCounter.get(), false);
        sorter.AddPart(heroine.get(), true);
        sorter.AddPart(helper.get(), true);
        sorter.AddOverPart(over.get());
        sorter.Build();
    }
    void Stand(TestDepthPart& part, int x, int y)
    {
        part.MoveTo({x - 20, y}, {x, y}, {x + 20, y});
    }

    std::unique_ptr<TestDepthPart> wall = Flat("Wall", 0, 1023, 100);
    std::unique_ptr<TestDepthPart> counter = Flat("Counter", 100, 400, 300);
    std::unique_ptr<TestDepthPart> onCounter = std::make_unique<TestDepthPart>("Cup", counter.get());
    std::unique_ptr<TestDepthPart> heroine = Flat("Heroine", 0, 10, 50);
    std::unique_ptr<TestDepthPart> helper = Flat("Helper", 0, 10, 50);
    std::unique_ptr<TestDepthPart> over = std::make_unique<TestDepthPart>("Over");
    TestDepthPart product{"Product"};
    TestDepthPart plate{"Plate"};
};

TEST_F(MovingPartsTest, MovingPartsFollowTheirNearestLineAndItsFamily)
{
    Stand(*heroine, 200, 350);
    Stand(*helper, 700, 40);  // above every line
    order.AddFrontChild(heroine.get(), &product);
    order.AddFrontChild(heroine.get(), &product);
    order.AddBackChild(heroine.get(), &plate);
    order.AddFrontChild(wall.get(), &plate);  // only moving parents are looked up
    EXPECT_THAT(PartNames(order.GetDrawList(true)),
                ElementsAre("Wall", "Counter", "Cup", "Plate", "Heroine", "Product", "Helper", "Over"));
    // A clean flag draws the same list again, children included; the next rebuild has forgotten them.
    EXPECT_THAT(PartNames(order.GetDrawList(false)),
                ElementsAre("Wall", "Counter", "Cup", "Plate", "Heroine", "Product", "Helper", "Over"));
    EXPECT_THAT(PartNames(order.GetDrawList(true)), ElementsAre("Wall", "Counter", "Cup", "Heroine", "Helper", "Over"));

    // Both at the counter: the lower one is handled first and ends in front.
    Stand(*helper, 250, 400);
    EXPECT_THAT(PartNames(order.GetDrawList(true)), ElementsAre("Wall", "Counter", "Cup", "Heroine", "Helper", "Over"));
    Stand(*heroine, 250, 450);
    EXPECT_THAT(PartNames(order.GetDrawList(true)), ElementsAre("Wall", "Counter", "Cup", "Helper", "Heroine", "Over"));

    // Beside the counter only the wall is above, also for a line that starts far off the screen.
    heroine->MoveTo({-5000, 200}, {600, 200}, {1000, 200});
    Stand(*helper, 200, 40);
    EXPECT_THAT(PartNames(order.GetDrawList(true)), ElementsAre("Wall", "Heroine", "Counter", "Cup", "Helper", "Over"));
}

// An order built when first drawn draws what one built at once draws, and a level cleared and registered again
// draws its own order, not the last one's.
TEST_F(MovingPartsTest, AnOrderBuiltWhenDrawnDrawsTheSame)
{
    KCZOrder deferred;
    deferred.SetBuildWhenDrawn(true);
    RegisterScene(deferred);
    EXPECT_THAT(deferred.GetStaticOrder(), IsEmpty()) << "nothing computed before the first draw";
    for (const auto& [x, y] : {std::pair{200, 350}, std::pair{250, 450}, std::pair{600, 200}}) {
        Stand(*heroine, x, y);
        Stand(*helper, 250, 400);
        deferred.AddFrontChild(heroine.get(), &product);
        order.AddFrontChild(heroine.get(), &product);
        EXPECT_EQ(PartNames(deferred.GetDrawList(true)), PartNames(order.GetDrawList(true)));
    }
    EXPECT_EQ(PartNames(deferred.GetStaticOrder()), PartNames(order.GetStaticOrder()));

    // The next level: the counter's line moves above the wall's.
    counter->MoveTo({100, 50}, {250, 50}, {400, 50});
    for (KCZOrder* sorter : {&order, &deferred}) {
        sorter->Clear();
        RegisterScene(*sorter);
    }
    EXPECT_EQ(PartNames(deferred.GetDrawList(true)), PartNames(order.GetDrawList(true)));
    EXPECT_EQ(PartNames(deferred.GetStaticOrder()), PartNames(order.GetStaticOrder()));
    EXPECT_THAT(PartNames(deferred.GetStaticOrder()), ElementsAre("Counter", "Cup", "Wall"));
}

// Naive reference over random layouts: relations from each line's row in each column, placement by reachability
// from a cycle, and the static order checked against both.
struct RefLine {
    KCDepthPart* part;
    std::map<int, int> rows;         // column -> row, over the x-sorted segments (the cells it owns from)
    std::map<int, int> givenRows;    // column -> row, over the segments in the given order
    bool degenerate;
};

void CoverSegment(Plix::Point a, Plix::Point b, std::map<int, int>& rows)
{
    if (a.x >= b.x)
        return;
    const float s = static_cast<float>(b.y - a.y) / static_cast<float>(b.x - a.x);
    for (int x = a.x; x < b.x; ++x)
        rows[x] = static_cast<int>(static_cast<float>(a.y) + s * static_cast<float>(x - a.x));
}

TEST(ZOrderReference, RandomLayoutsMatchANaiveReading)
{
    auto order = std::make_unique<KCZOrder>();
    std::mt19937 random(1234);
    int cyclic = 0;
    for (int layout = 0; layout < 300; ++layout) {
        SCOPED_TRACE(layout);
        const int count = 2 + static_cast<int>(random() % 10);
        const int width = layout % 2 ? 1024 : 200;  // narrow layouts overlap more
        std::vector<std::unique_ptr<TestDepthPart>> parts;
        std::vector<RefLine> lines;
        order->Clear();
        for (int i = 0; i < count; ++i) {
            Plix::Point p[3];
            for (Plix::Point& point : p)
                point = {static_cast<int>(random() % width), static_cast<int>(random() % 768)};
            if (random() % 8 == 0)
                p[1] = p[2] = p[0];
            parts.push_back(std::make_unique<TestDepthPart>("L" + std::to_string(i), p[0], p[1], p[2]));
            RefLine line{parts.back().get(), {}, {}, p[0] == p[1] && p[1] == p[2]};
            // The exchange sort decides which of two points at one x ends a segment.
            Plix::Point sorted[3] = {p[0], p[1], p[2]};
            for (int a = 0; a < 2; ++a) {
                for (int b = a + 1; b < 3; ++b) {
                    if (sorted[a].x > sorted[b].x)
                        std::swap(sorted[a], sorted[b]);
                }
            }
            CoverSegment(sorted[0], sorted[1], line.rows);
            CoverSegment(sorted[1], sorted[2], line.rows);
            CoverSegment(p[0], p[1], line.givenRows);
            CoverSegment(p[1], p[2], line.givenRows);
            lines.push_back(line);
            order->AddPart(parts.back().get(), false);
        }
        // A few parts hanging on random lines, some on other hanging parts.
        std::map<KCDepthPart*, KCDepthPart*> topOf;
        for (int i = 0; i < 3; ++i) {
            KCDepthPart* parent = i == 2 && random() % 2 ? parts.back().get() : lines[random() % count].part;
            parts.push_back(std::make_unique<TestDepthPart>("H" + std::to_string(i), parent));
            topOf[parts.back().get()] = topOf.count(parent) ? topOf[parent] : parent;
            order->AddPart(parts.back().get(), false);
        }
        order->Build();

        // The line nearest above (x, y): the lowest row <= y, the first registered on ties.
        auto owner = [&](int x, int y) -> std::pair<int, int> {
            int best = -1, bestRow = -1;
            for (int i = 0; i < count; ++i) {
                const auto row = lines[i].rows.find(x);
                if (row != lines[i].rows.end() && row->second <= y && row->second > bestRow) {
                    best = i;
                    bestRow = row->second;
                }
            }
            return {best, best < 0 ? 0 : y - bestRow + 1};
        };
        for (int probe = 0; probe < 200; ++probe) {
            const int x = static_cast<int>(random() % width), y = static_cast<int>(random() % 768);
            const auto [index, distance] = owner(x, y);
            ASSERT_EQ(order->GetCell(x, y).part, index < 0 ? nullptr : lines[index].part) << x << "," << y;
            ASSERT_EQ(order->GetCell(x, y).distance, distance);
        }

        // t before p when, in a column where t owns the cell on its own row, p owns the first cell below that t
        // does not: the line on the next lower row, the first registered on ties.
        std::set<std::pair<int, int>> relations;
        for (int t = 0; t < count; ++t) {
            if (lines[t].degenerate)
                continue;
            for (const auto& [x, y] : lines[t].givenRows) {
                if (owner(x, y).first != t)
                    continue;
                int next = -1, nextRow = 768;
                for (int i = 0; i < count; ++i) {
                    const auto row = lines[i].rows.find(x);
                    if (i != t && row != lines[i].rows.end() && row->second > y && row->second < nextRow) {
                        next = i;
                        nextRow = row->second;
                    }
                }
                if (next >= 0)
                    relations.emplace(t, next);
            }
        }
        std::set<std::pair<KCDepthPart*, KCDepthPart*>> found;
        for (const auto& relation : order->GetRelations())
            found.insert(relation);
        std::set<std::pair<KCDepthPart*, KCDepthPart*>> expected;
        for (const auto& [t, p] : relations)
            expected.emplace(lines[t].part, lines[p].part);
        ASSERT_EQ(found, expected);

        // Placed: every line not reachable from a cycle (a line is on a cycle when it reaches itself).
        std::vector<std::vector<bool>> reach(count, std::vector<bool>(count, false));
        for (const auto& [t, p] : relations)
            reach[t][p] = true;
        for (int k = 0; k < count; ++k) {
            for (int i = 0; i < count; ++i) {
                for (int j = 0; j < count; ++j)
                    reach[i][j] = reach[i][j] || (reach[i][k] && reach[k][j]);
            }
        }
        std::set<KCDepthPart*> expectedPlaced;
        for (int p = 0; p < count; ++p) {
            bool afterCycle = false;
            for (int c = 0; c < count; ++c)
                afterCycle = afterCycle || (reach[c][c] && (c == p || reach[c][p]));
            if (!afterCycle)
                expectedPlaced.insert(lines[p].part);
        }
        cyclic += expectedPlaced.size() < static_cast<std::size_t>(count);

        const std::vector<KCDepthPart*>& result = order->GetStaticOrder();
        std::map<KCDepthPart*, std::size_t> position;
        for (std::size_t i = 0; i < result.size(); ++i)
            ASSERT_TRUE(position.emplace(result[i], i).second) << "placed twice";
        std::set<KCDepthPart*> placedLines;
        for (const RefLine& line : lines) {
            if (position.count(line.part))
                placedLines.insert(line.part);
        }
        ASSERT_EQ(placedLines, expectedPlaced);
        for (const auto& [t, p] : relations) {
            if (position.count(lines[t].part) && position.count(lines[p].part)) {
                ASSERT_LT(position[lines[t].part], position[lines[p].part]);
            }
        }
        // Each placed line is followed at once by its whole family; no hanging part is anywhere else.
        std::size_t hanging = 0;
        for (std::size_t i = 0; i < result.size(); ++i) {
            if (!result[i]->GetZParent())
                continue;
            ++hanging;
            std::size_t top = i;
            while (top > 0 && result[top]->GetZParent())
                --top;
            ASSERT_EQ(result[top], topOf[result[i]]);
        }
        std::size_t expectedHanging = 0;
        for (const auto& [member, top] : topOf)
            expectedHanging += expectedPlaced.count(top);
        ASSERT_EQ(hanging, expectedHanging);

        // A moving part goes after the line nearest above it (and that line's family): of the cells of its middle
        // point and of its segments in the given order, the one of least distance, the later on ties, one with
        // no line above winning over all. Behind nothing it ends the list; behind a dropped line it is not drawn.
        Plix::Point m[3];
        for (Plix::Point& point : m)
            point = {static_cast<int>(random() % width), static_cast<int>(random() % 768)};
        TestDepthPart mover("M", m[0], m[1], m[2]);
        order->AddPart(&mover, true);
        std::map<int, int> moverRows;
        std::vector<std::pair<int, int>> cells{{m[1].x, m[1].y}};
        for (int segment = 0; segment < 2; ++segment) {
            moverRows.clear();
            CoverSegment(m[segment], m[segment + 1], moverRows);
            cells.insert(cells.end(), moverRows.begin(), moverRows.end());
        }
        int above = -1, nearest = -1;
        for (const auto& [x, y] : cells) {
            const auto [index, distance] = owner(x, y);
            if (nearest < 0 || distance <= nearest) {
                nearest = distance;
                above = distance == 0 ? -1 : index;
            }
        }
        const std::vector<KCDepthPart*>& drawn = order->GetDrawList(true);
        const auto at = std::find(drawn.begin(), drawn.end(), &mover);
        if (above < 0) {
            ASSERT_EQ(at, drawn.end() - 1);
        } else if (!position.count(lines[above].part)) {
            ASSERT_EQ(at, drawn.end());
        } else {
            std::size_t want = position[lines[above].part] + 1;
            while (want < result.size() && result[want]->GetZParent())
                ++want;
            ASSERT_EQ(at - drawn.begin(), static_cast<std::ptrdiff_t>(want));
        }
    }
    // The layouts exercise cycles as well as clean orders.
    EXPECT_GT(cyclic, 10);
    EXPECT_LT(cyclic, 290);
}

}  // namespace
