/*
 * Checks KCPathWalker against graphs built from XML text: it loads a named graph from a scene,
 * merges the level graph and pick points into it, finds a path at a given speed, and steps along
 * that path by elapsed seconds. Document parses a text and hands out its root element. The fixture
 * and each test feed such roots to the walker, then set a current point before calling FindPathTo
 * and Step. Step returns true while the walk lasts and writes the position and facing, and the
 * final call returns false on the target.
 */
#include "board/paths/kc_path_walker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>

#include "engine/xml/xml_access.h"

namespace {

using ::testing::IsEmpty;

class Document {
public:
    explicit Document(const std::string& text) : document_(std::make_unique<XmlDocument>())
    {
        EXPECT_TRUE(XmlLoadBytes(text, *document_));
    }
    XmlNode Root() const { return XmlSelectNode(document_->Node(), "*"); }

private:
    std::unique_ptr<XmlDocument> document_;
};

// A boss walker on the scene "A(0,0) - B(50,0) - C(50,100)" with B facing right and C without a direction.
class WalkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        walker.LoadSceneGraph(scene.Root());
        walker.AddPickPoints({});
        walker.LoadLevelGraph(level.Root());
        ASSERT_TRUE(walker.SetCurrentPoint("A"));
    }

    // Two graphs are named boss. The positions the tests expect (A at 0,0) fit only the second
    // one, so that is the graph the walker takes, and the 'other' graph is not read.
    Document scene{"<scene><graphs>"
                   "<graph name='boss'><points><point name='A' x='9' y='9'/></points></graph>"
                   "<graph name='boss'><points><point name='A' x='0' y='0'/><point name='B' x='50' y='0' "
                   "direction='r'/><point name='C' x='50' y='100'/></points>"
                   "<edges><edge p1='A' p2='B'/><edge p1='B' p2='C'/></edges></graph>"
                   "<graph name='other'><points><point name='Z' x='1' y='1'/></points></graph>"
                   "</graphs></scene>"};
    Document level{"<level/>"};
    KCPathWalker walker{"boss"};
};

TEST_F(WalkerTest, WalksAtItsSpeedAndFacesTheTargetAtTheEnd)
{
    ASSERT_TRUE(walker.FindPathTo("B", 100.0f));
    Plix::Point position, direction;
    // At speed 100, a 0.25 s step covers 25 of the 50 units from A to B, giving (25,0). Mid-walk
    // the direction reads (50,0), which here is both B's position and the A-to-B offset.
    EXPECT_TRUE(walker.Step(0.25f, position, direction));
    EXPECT_EQ(position, (Plix::Point{25, 0}));
    EXPECT_EQ(direction, (Plix::Point{50, 0}));
    // Exactly at the end the walk still goes on; one more step ends it.
    EXPECT_TRUE(walker.Step(0.25f, position, direction));
    EXPECT_EQ(position, (Plix::Point{50, 0}));
    // The call after arrival returns false and replaces the direction with B's 'r', reported as
    // the unit vector (1,0).
    EXPECT_FALSE(walker.Step(0.01f, position, direction));
    EXPECT_EQ(position, (Plix::Point{50, 0}));
    EXPECT_EQ(direction, (Plix::Point{1, 0}));

    // The current point is the caller's; a point without a direction leaves the caller's direction.
    EXPECT_EQ(walker.GetCurrentPoint(), "A");
    ASSERT_TRUE(walker.SetCurrentPoint("B"));
    // At 1000 units per second the 100-unit leg from B to C takes 0.1 s, so one 1 s step
    // overshoots, is clamped onto C and ends the walk in the same call.
    ASSERT_TRUE(walker.FindPathTo("C", 1000.0f));
    Plix::Point kept{-3, 4};
    EXPECT_FALSE(walker.Step(1.0f, position, kept));
    EXPECT_EQ(position, (Plix::Point{50, 100}));
    EXPECT_EQ(kept, (Plix::Point{-3, 4}));
}

TEST_F(WalkerTest, ChangingSpeedKeepsTheDistanceWalked)
{
    ASSERT_TRUE(walker.SetCurrentPoint("B"));
    ASSERT_TRUE(walker.FindPathTo("C", 100.0f));
    Plix::Point position, direction;
    ASSERT_TRUE(walker.Step(0.5f, position, direction));
    EXPECT_EQ(position, (Plix::Point{50, 50}));
    // Doubling the speed rescales the elapsed time from 0.5 s to 0.25 s, so 0.25 × 200 is still
    // the 50 units already walked.
    walker.SetSpeed(200.0f);
    EXPECT_FLOAT_EQ(walker.GetElapsed(), 0.25f);
    EXPECT_TRUE(walker.Step(0.0f, position, direction));
    EXPECT_EQ(position, (Plix::Point{50, 50}));

    // Speeds that are not positive and finite change nothing and start no walk.
    for (float bad : {0.0f, -100.0f, std::numeric_limits<float>::infinity(), std::nanf("")}) {
        walker.SetSpeed(bad);
        EXPECT_FLOAT_EQ(walker.GetSpeed(), 200.0f);
        EXPECT_FALSE(walker.FindPathTo("A", bad));
    }
    // The rejected calls above left the running walk untouched: it is still underway at (50,50).
    EXPECT_TRUE(walker.Step(0.0f, position, direction));
    EXPECT_EQ(position, (Plix::Point{50, 50}));
}

TEST(PathWalker, TheWorkingGraphAddsLevelAndPickPointsWithoutReplacing)
{
    Document scene("<scene><graphs><graph name='boss'><points><point name='A' x='0' y='0'/>"
                   "<point name='B' x='10' y='0'/></points><edges><edge p1='A' p2='B'/></edges></graph>"
                   "<graph name='other'><points><point name='Z' x='1' y='1'/></points></graph></graphs></scene>");
    // The level repeats B at (99,99) and adds B-A, the reverse of the scene's edge. Neither
    // replaces nor duplicates anything, while C, B-C and C-oven are added.
    Document level("<level><graphs><graph name='boss'><points><point name='B' x='99' y='99'/>"
                   "<point name='C' x='10' y='20'/></points>"
                   "<edges><edge p1='B' p2='A'/><edge p1='B' p2='C'/><edge p1='C' p2='oven'/></edges>"
                   "</graph></graphs></level>");
    KCPathWalker walker("boss");
    walker.LoadSceneGraph(scene.Root());
    // Pick points go in before the level graph, yet the level's C-oven edge still reaches the pick
    // point. The second pick point reuses the name A and is dropped, so A stays at x 0.
    walker.AddPickPoints({{"oven", 30, 20, "t"}, {"A", 500, 500, "b"}});
    walker.LoadLevelGraph(level.Root());

    const KCPathGraph& working = walker.GetWorkingGraph();
    EXPECT_EQ(working.GetPoints().size(), 4u);
    EXPECT_FALSE(working.HasPoint("Z"));
    int x = 0, y = 0;
    ASSERT_TRUE(walker.GetPointPosition("B", x, y));
    EXPECT_EQ(x, 10);
    ASSERT_TRUE(walker.GetPointPosition("A", x, y));
    EXPECT_EQ(x, 0);
    // Three edges: A-B, B-C and C-oven, with B-A counted as the existing A-B.
    EXPECT_EQ(working.GetEdges().size(), 3u);

    ASSERT_TRUE(walker.SetCurrentPoint("A"));
    ASSERT_TRUE(walker.FindPathTo("oven", 10.0f));
    // The path A→B→C→oven has three segments, and the last one carries the pick point's direction
    // 't'.
    EXPECT_EQ(working.GetPath().size(), 3u);
    EXPECT_EQ(working.GetPath().back().direction, "t");

    // Unload empties both graphs and forgets the current point, so neither setting a point nor
    // finding a path works afterwards.
    walker.Unload();
    EXPECT_THAT(walker.GetWorkingGraph().GetPoints(), IsEmpty());
    EXPECT_THAT(walker.GetSceneGraph().GetPoints(), IsEmpty());
    EXPECT_EQ(walker.GetCurrentPoint(), "");
    EXPECT_FALSE(walker.SetCurrentPoint("A"));
    EXPECT_FALSE(walker.FindPathTo("B", 10.0f));
}

// Random grids walked in 10 ms steps: each step covers at most the speed's distance, the walk ends within one
// step of the time its length takes, and it ends on the target.
TEST(PathWalker, RandomWalksArriveInTime)
{
    std::mt19937 random(5);
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        std::string points, edges;
        constexpr int kSide = 5;
        for (int i = 0; i < kSide * kSide; ++i) {
            // Point i sits in column i % 5 and row i / 5, spaced 100 by 80 with up to 59 units of
            // jitter.
            const int x = (i % kSide) * 100 + static_cast<int>(random() % 60);
            const int y = (i / kSide) * 80 + static_cast<int>(random() % 60);
            points += "<point name='p" + std::to_string(i) + "' x='" + std::to_string(x) + "' y='" +
                      std::to_string(y) + "'/>";
            // Each point links to its right neighbour unless it is in the last column, and to the
            // one below unless it is in the last row, so the grid is connected.
            if (i % kSide + 1 < kSide)
                edges += "<edge p1='p" + std::to_string(i) + "' p2='p" + std::to_string(i + 1) + "'/>";
            if (i + kSide < kSide * kSide)
                edges += "<edge p1='p" + std::to_string(i) + "' p2='p" + std::to_string(i + kSide) + "'/>";
        }
        Document scene("<scene><graphs><graph name='boss'><points>" + points + "</points><edges>" + edges +
                       "</edges></graph></graphs></scene>");
        KCPathWalker walker("boss");
        walker.LoadSceneGraph(scene.Root());
        walker.LoadLevelGraph(Document("<level/>").Root());
        const int from = static_cast<int>(random() % (kSide * kSide));
        // Adding an offset of 1 to 24, modulo 25, guarantees a target that differs from the start.
        const int to = (from + 1 + static_cast<int>(random() % (kSide * kSide - 1))) % (kSide * kSide);
        ASSERT_TRUE(walker.SetCurrentPoint("p" + std::to_string(from)));
        const float speed = 50.0f + static_cast<float>(random() % 400);
        ASSERT_TRUE(walker.FindPathTo("p" + std::to_string(to), speed));
        float length = 0.0f;
        for (const PathSegment& segment : walker.GetWorkingGraph().GetPath())
            length += segment.length;

        constexpr float kStep = 0.01f;
        int32_t startX = 0, startY = 0;
        walker.GetPointPosition("p" + std::to_string(from), startX, startY);
        Plix::Point previous{startX, startY}, position, direction;
        int steps = 0;
        while (walker.Step(kStep, position, direction)) {
            ++steps;
            ASSERT_LT(steps, 100000);
            // The 2-unit slack allows for rounding in the reported positions.
            EXPECT_LE(std::hypot(position.x - previous.x, position.y - previous.y), speed * kStep + 2.0f);
            previous = position;
        }
        // The final call, which returned false, counts as a step too. At speed 100 each 0.01 s
        // step covers 1 unit, so a 250-unit path returns true 250 times (the last exactly at the
        // end) and ends on the 251st call, which meets both bounds below.
        ++steps;
        EXPECT_GE(static_cast<float>(steps) * kStep * speed, length - 1e-2f);
        EXPECT_LE(static_cast<float>(steps - 1) * kStep * speed, length + 1e-2f);
        int32_t endX = 0, endY = 0;
        walker.GetPointPosition("p" + std::to_string(to), endX, endY);
        EXPECT_EQ(position, (Plix::Point{endX, endY}));
    }
}

}  // namespace
