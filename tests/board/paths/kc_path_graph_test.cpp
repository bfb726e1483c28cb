/*
 * Tests the path graph: loading points and edges from XML, assigning and merging graphs, the
 * shortest-path search, and positions along a found path. Small helpers build graph XML from
 * points and edges, and Route turns a found path back into point names. The tests cover tie
 * breaking, duplicates and bad elements, zero-length and dangling edges, failed searches, and
 * extreme coordinates. A seeded random test checks the search against Floyd-Warshall on the same
 * edges.
 */
#include "board/paths/kc_path_graph.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/xml/xml_access.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Parses a document and loads the graph of its first graphs/graph.
class GraphDocument {
public:
    // Graph() loads a fresh graph from the parsed document on each call, so every graph taken from
    // one document starts out the same.
    explicit GraphDocument(const std::string& text)
    {
        document_ = std::make_unique<XmlDocument>();
        // A parse failure is reported, but the object is still built.
        EXPECT_TRUE(XmlLoadBytes(text, *document_));
    }
    // "*" selects the document's root element, whatever it is called.
    XmlNode Root() const { return XmlSelectNode(document_->Node(), "*"); }
    KCPathGraph Graph() const
    {
        KCPathGraph graph;
        graph.Load(XmlSelectNode(Root(), "graphs/graph"));
        return graph;
    }

private:
    std::unique_ptr<XmlDocument> document_;
};

std::string GraphXml(const std::string& points, const std::string& edges)
{
    // Every graph built here is named boss and sits under scene/graphs.
    return "<scene><graphs><graph name='boss'><points>" + points + "</points><edges>" + edges +
           "</edges></graph></graphs></scene>";
}

std::string Point(const std::string& name, int x, int y, const std::string& direction = "")
{
    // The direction attribute is always written, even when it is empty.
    return "<point name='" + name + "' x='" + std::to_string(x) + "' y='" + std::to_string(y) + "' direction='" +
           direction + "'/>";
}

std::string Edge(const std::string& p1, const std::string& p2)
{
    return "<edge p1='" + p1 + "' p2='" + p2 + "'/>";
}

// The names along the last path, start first.
std::vector<std::string> Route(const KCPathGraph& graph)
{
    // Points are found by their coordinates. Ends must also match the segment's direction, and the
    // first match in the container's order wins, so points with the same place and direction
    // cannot be told apart.
    std::vector<std::string> names;
    for (const PathSegment& segment : graph.GetPath()) {
        for (const auto& [name, point] : graph.GetPoints()) {
            // Only the first segment adds its start, because after the first name is added the
            // list is no longer empty.
            if (names.empty() && point.x == segment.startX && point.y == segment.startY)
                names.push_back(name);
        }
        for (const auto& [name, point] : graph.GetPoints()) {
            if (point.x == segment.endX && point.y == segment.endY && point.direction == segment.direction) {
                names.push_back(name);
                break;
            }
        }
    }
    return names;
}

TEST(PathGraph, ShortestRouteOverTheTriangle)
{
    // R carries a direction. A path segment ending at R is expected to take it.
    const std::string points = Point("P", 0, 0) + Point("Q", 100, 0) + Point("R", 100, 100, "b");
    // With a direct P–R edge, one segment of length √(100² + 100²) ≈ 141.42136 beats the 200 of
    // going through Q.
    KCPathGraph direct = GraphDocument(GraphXml(points, Edge("P", "Q") + Edge("Q", "R") + Edge("P", "R"))).Graph();
    ASSERT_TRUE(direct.FindPath("P", "R"));
    ASSERT_EQ(direct.GetPath().size(), 1u);
    EXPECT_FLOAT_EQ(direct.GetPath()[0].length, 141.42136f);
    EXPECT_EQ(direct.GetPath()[0].direction, "b");

    // Without P–R the only way is through Q. The edge is written R→Q, yet it is walked both ways.
    KCPathGraph around = GraphDocument(GraphXml(points, Edge("P", "Q") + Edge("R", "Q"))).Graph();
    ASSERT_TRUE(around.FindPath("P", "R"));
    EXPECT_THAT(Route(around), ElementsAre("P", "Q", "R"));
    ASSERT_TRUE(around.FindPath("R", "P"));
    EXPECT_THAT(Route(around), ElementsAre("R", "Q", "P"));
}

TEST(PathGraph, OfTwoEqualRoutesTheOneRelaxedLastDecides)
{
    // Both middle points are relaxed in one frontier in name order, so "b" relaxes the target last, whichever
    // side it stands on and in whatever order the edges come.
    struct Case {
        int bY;
        std::string edges;
    };
    // In both cases a and b lie opposite each other across the line from s to t. Both routes are 2
    // × √(50² + 50²) long.
    for (const Case& c : {Case{50, Edge("s", "a") + Edge("s", "b") + Edge("a", "t") + Edge("b", "t")},
                          Case{-50, Edge("b", "t") + Edge("a", "t") + Edge("s", "b") + Edge("s", "a")}}) {
        KCPathGraph graph =
            GraphDocument(GraphXml(Point("s", 0, 0) + Point("a", 50, -c.bY) + Point("b", 50, c.bY) + Point("t", 100, 0),
                                   c.edges))
                .Graph();
        ASSERT_TRUE(graph.FindPath("s", "t"));
        ASSERT_EQ(graph.GetPath().size(), 2u);
        // The first segment ends at b's y, so the route goes through b.
        EXPECT_EQ(graph.GetPath()[0].endY, c.bY);
    }
}

TEST(PathGraph, LoadKeepsTheFirstPointAndSkipsUnusableElements)
{
    const std::string longName(KCPathGraph::kMaxNameLength + 1, 'n');
    // The document has a duplicate A, a name one character too long and a point without a name. It
    // also has an edge, an edge without p2 and an edge to the long name.
    GraphDocument document(GraphXml(Point("A", 1, 2, "t") + Point("A", 3, 4) + Point(longName, 0, 0) +
                                         "<point x='5' y='5'/>",
                                     Edge("A", "B") + "<edge p1='A'/>" + Edge("A", longName)));
    const KCPathGraph graph = document.Graph();
    // Only the first A is kept, with x = 1 and direction t.
    ASSERT_EQ(graph.GetPoints().size(), 1u);
    EXPECT_EQ(graph.GetPoints().at("A").x, 1);
    EXPECT_EQ(graph.GetPoints().at("A").direction, "t");
    // One of the three edges is left.
    ASSERT_EQ(graph.GetEdges().size(), 1u);

    // A graph element without points or edges reads as empty.
    KCPathGraph empty = GraphDocument("<scene><graphs><graph name='boss'/></graphs></scene>").Graph();
    EXPECT_THAT(empty.GetPoints(), IsEmpty());
    EXPECT_FALSE(empty.FindPath("A", "B"));
}

TEST(PathGraph, ComposingKeepsWhatIsPresent)
{
    // The level's B lies somewhere else than the scene's. The level's B–A joins the same pair as
    // the scene's A–B.
    KCPathGraph scene = GraphDocument(GraphXml(Point("A", 0, 0) + Point("B", 10, 0), Edge("A", "B"))).Graph();
    KCPathGraph level =
        GraphDocument(GraphXml(Point("B", 99, 99) + Point("C", 20, 0), Edge("B", "A") + Edge("B", "C"))).Graph();

    KCPathGraph working;
    working.Merge(scene);  // not composable yet
    EXPECT_THAT(working.GetPoints(), IsEmpty());
    working.AddPoint(1, 1, "X", "");
    EXPECT_THAT(working.GetPoints(), IsEmpty());

    // Assign makes the graph composable.
    working.Assign(scene);
    working.Merge(level);
    // Merge keeps the B that is already there and adds the new C.
    EXPECT_EQ(working.GetPoints().at("B").x, 10);
    EXPECT_EQ(working.GetPoints().at("C").x, 20);
    // The level's B–A, the same pair as the scene's A–B, adds no third edge, so index 1 holds B–C.
    ASSERT_EQ(working.GetEdges().size(), 2u);
    EXPECT_EQ(working.GetEdges()[1].p2, "C");
    working.AddPoint(7, 7, "B", "l");  // a composable graph's own points are replaced
    EXPECT_EQ(working.GetPoints().at("B").x, 7);
    working.Clear();
    EXPECT_FALSE(working.IsComposable());
}

TEST(PathGraph, ASearchAfterAChangeWalksTheChangedGraph)
{
    // The search keeps the graph it walks between searches: every change of points or edges must reach it.
    KCPathGraph scene = GraphDocument(GraphXml(Point("A", 0, 0) + Point("B", 100, 0) + Point("C", 100, 100),
                                               Edge("A", "B") + Edge("B", "C")))
                            .Graph();
    // The merged point D at (50, 50) gives A–D–C ≈ 141.4 against 200 for A–B–C.
    KCPathGraph shortcut = GraphDocument(GraphXml(Point("D", 50, 50), Edge("A", "D") + Edge("D", "C"))).Graph();
    KCPathGraph working;
    working.Assign(scene);
    ASSERT_TRUE(working.FindPath("A", "C"));
    EXPECT_THAT(Route(working), ElementsAre("A", "B", "C"));

    working.Merge(shortcut);
    ASSERT_TRUE(working.FindPath("A", "C"));
    EXPECT_THAT(Route(working), ElementsAre("A", "D", "C"));

    // The shortcut's point moved far away: the way round is shorter again.
    working.AddPoint(-900, 900, "D", "");
    ASSERT_TRUE(working.FindPath("A", "C"));
    EXPECT_THAT(Route(working), ElementsAre("A", "B", "C"));

    // A copy searches its own points, whatever the original does afterwards.
    KCPathGraph copy = working;
    // The scene is put back with C moved onto (100, 0). Only the working graph sees this.
    working.Assign(scene);
    working.AddPoint(100, 0, "C", "");
    ASSERT_TRUE(copy.FindPath("A", "C"));
    EXPECT_EQ(copy.GetPath().back().endY, 100);
    ASSERT_TRUE(working.FindPath("A", "C"));
    EXPECT_EQ(working.GetPath().back().endY, 0);

    ASSERT_TRUE(scene.FindPath("A", "B"));
    // Loading from an empty node leaves the scene with no points, so its earlier route is gone.
    scene.Load(XmlNode());
    EXPECT_FALSE(scene.FindPath("A", "B"));
    working.Clear();
    EXPECT_FALSE(working.FindPath("A", "B"));
}

TEST(PathGraph, ZeroLengthEdgesAndDanglingEdgesStillEnd)
{
    // Three points at one place joined every way (self loops too), a dangling edge, then the way out.
    GraphDocument document(GraphXml(Point("A", 0, 0) + Point("B", 0, 0) + Point("C", 0, 0) + Point("D", 100, 0, "r"),
                                    Edge("A", "B") + Edge("B", "C") + Edge("C", "B") + Edge("C", "A") +
                                        Edge("B", "B") + Edge("X", "C") + Edge("C", "Y") + Edge("C", "D")));
    // A, B and C share one place, so A→D and D→B are 100 long and B→A is 0 long. A fresh graph is
    // loaded for each pair.
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{{"A", "D"}, {"B", "A"}, {"D", "B"}}) {
        KCPathGraph graph = document.Graph();
        ASSERT_TRUE(graph.FindPath(from, to)) << from << to;
        float length = 0.0f;
        for (const PathSegment& segment : graph.GetPath())
            length += segment.length;
        EXPECT_FLOAT_EQ(length, from == "B" ? 0.0f : 100.0f);
    }

    KCPathGraph graph = document.Graph();
    ASSERT_TRUE(graph.FindPath("B", "A"));
    // A segment without length puts the walker at its end, not at a position divided by zero.
    Plix::Point position{-1, -1}, direction{9, 9};
    // The path from B to A has no length. At 0 the walker is placed at its end and the call
    // succeeds.
    EXPECT_TRUE(graph.GetPositionAt(0.0f, 100.0f, position, direction));
    EXPECT_EQ(position, (Plix::Point{0, 0}));
    direction = {9, 9};
    // Past that end the call fails, and this time the direction argument is left as it was.
    EXPECT_FALSE(graph.GetPositionAt(1.0f, 100.0f, position, direction));
    EXPECT_EQ(direction, (Plix::Point{9, 9}));
}

TEST(PathGraph, AFailedSearchForgetsThePreviousPath)
{
    // Far has no edges, so no path reaches it.
    KCPathGraph graph =
        GraphDocument(GraphXml(Point("A", 0, 0) + Point("B", 10, 0) + Point("Far", 50, 50), Edge("A", "B"))).Graph();
    ASSERT_TRUE(graph.FindPath("A", "B"));
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"A", "Far"}, {"A", "Nowhere"}, {"Nowhere", "A"}, {"A", "A"}}) {
        ASSERT_TRUE(graph.FindPath("A", "B"));
        EXPECT_FALSE(graph.FindPath(from, to)) << from << to;
        EXPECT_THAT(graph.GetPath(), IsEmpty());
        Plix::Point position{3, 3}, direction{4, 4};
        // With no path left, the position argument stays untouched.
        EXPECT_FALSE(graph.GetPositionAt(1.0f, 1.0f, position, direction));
        EXPECT_EQ(position, (Plix::Point{3, 3}));
    }
}

TEST(PathGraph, HugeCoordinatesGiveFinitePositions)
{
    // A→C and C→B are each about √2 × 2.147e9 ≈ 3.04e9 long, about 6.07e9 in all.
    GraphDocument document(GraphXml(Point("A", -2147483647, -2147483647) + Point("B", 2147483647, 2147483647, "tl") +
                                        Point("C", 0, 5),
                                    Edge("A", "C") + Edge("C", "B")));
    KCPathGraph graph = document.Graph();
    ASSERT_TRUE(graph.FindPath("A", "B"));
    Plix::Point position, direction;
    // With the second argument at 1, every first argument up to 5.9994e9 lies within the path.
    for (float t : {0.0f, 0.3f, 0.5f, 0.9999f}) {
        EXPECT_TRUE(graph.GetPositionAt(t * 6.0e9f, 1.0f, position, direction));
    }
    // 1e10 is past the end. The call fails but still puts the position at B, with direction (−1,
    // −1).
    EXPECT_FALSE(graph.GetPositionAt(1e10f, 1.0f, position, direction));
    EXPECT_EQ(position, (Plix::Point{2147483647, 2147483647}));
    EXPECT_EQ(direction, (Plix::Point{-1, -1}));
}

// Random graphs against a plain Floyd-Warshall over the same edge lengths.
TEST(PathGraph, RandomGraphsFindTheShortestWalk)
{
    // A fixed seed makes every round the same on each run.
    std::mt19937 random(77);
    int reached = 0, unreached = 0;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        // Each round has 2 to 15 points.
        const int count = 2 + static_cast<int>(random() % 14);
        const int span = round % 3 == 0 ? 4 : 400;  // small spans put points on top of each other
        std::string points, edges;
        std::vector<std::pair<int, int>> at(count);
        for (int i = 0; i < count; ++i) {
            at[i] = {static_cast<int>(random() % span), static_cast<int>(random() % span)};
            points += Point("p" + std::to_string(i), at[i].first, at[i].second);
        }
        // Infinity marks a pair with no route.
        constexpr double kFar = std::numeric_limits<double>::infinity();
        std::vector<std::vector<double>> distance(count, std::vector<double>(count, kFar));
        std::set<std::pair<int, int>> joined;
        // Each round has 0 to 2 × count edges, which may include self loops and repeated pairs.
        const int edgeCount = static_cast<int>(random() % (2 * count + 1));
        for (int e = 0; e < edgeCount; ++e) {
            const int a = static_cast<int>(random() % count), b = static_cast<int>(random() % count);
            edges += Edge("p" + std::to_string(a), "p" + std::to_string(b));
            const float dx = static_cast<float>(at[a].first - at[b].first);
            const float dy = static_cast<float>(at[a].second - at[b].second);
            const double length = std::sqrt(dx * dx + dy * dy);
            // Edges work both ways, and a repeated pair keeps its shortest length.
            distance[a][b] = distance[b][a] = std::min(distance[a][b], length);
            joined.insert({a, b});
            joined.insert({b, a});
        }
        for (int i = 0; i < count; ++i)
            distance[i][i] = 0.0;
        // Floyd-Warshall over every middle point k gives the shortest distance between every pair.
        for (int k = 0; k < count; ++k) {
            for (int i = 0; i < count; ++i) {
                for (int j = 0; j < count; ++j)
                    distance[i][j] = std::min(distance[i][j], distance[i][k] + distance[k][j]);
            }
        }

        KCPathGraph graph = GraphDocument(GraphXml(points, edges)).Graph();
        const int from = static_cast<int>(random() % count);
        // Adding 1 to count − 1 to from, modulo count, never returns from itself.
        const int to = (from + 1 + static_cast<int>(random() % (count - 1))) % count;
        const bool found = graph.FindPath("p" + std::to_string(from), "p" + std::to_string(to));
        // The search must succeed exactly when the reference finds a finite distance.
        ASSERT_EQ(found, distance[from][to] != kFar);
        if (!found) {
            ++unreached;
            continue;
        }
        ++reached;
        // A walk over the graph's edges from the start to the target, as long as the shortest.
        double length = 0.0;
        // Points at one place are told apart by the edges that reach them.
        std::set<int> current{from};
        for (const PathSegment& segment : graph.GetPath()) {
            // Every candidate shares the same coordinates, so checking the first is enough.
            ASSERT_EQ(std::make_pair(segment.startX, segment.startY), at[*current.begin()]);
            std::set<int> next;
            for (const int c : current) {
                for (int j = 0; j < count; ++j) {
                    // A segment may end at any point joined by an edge from a current candidate
                    // that stands at the segment's end.
                    if (joined.count({c, j}) && at[j] == std::make_pair(segment.endX, segment.endY))
                        next.insert(j);
                }
            }
            ASSERT_FALSE(next.empty()) << "no edge for a segment";
            current = next;
            length += segment.length;
        }
        EXPECT_TRUE(current.count(to));
        // The tolerance grows with the distance, so long float sums are not failed for rounding.
        EXPECT_NEAR(length, distance[from][to], 1e-3 * (1.0 + distance[from][to]));
    }
    // These floors make sure the random rounds exercise both found and missing routes.
    EXPECT_GT(reached, 50);
    EXPECT_GT(unreached, 5);
}

}  // namespace
