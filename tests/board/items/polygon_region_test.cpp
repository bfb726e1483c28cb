/*
 * Checks how region outlines are parsed from text and how PolygonRegion decides whether a point is
 * inside. Parsing reads integer pairs until a word fails. Containment counts points of a
 * self-crossing outline as inside wherever the winding number is not zero, and it must survive
 * coordinates near the int limits. A random test compares Contains with a winding number summed
 * from angles, skipping points on the outline, where either answer is allowed.
 */
#include "board/items/polygon_region.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>
#include <vector>

namespace {

using Plix::Point;

TEST(PolygonRegionTest, ReadsPointsUntilTheFirstWordThatIsNoInteger)
{
    struct Case {
        const char* text;
        std::vector<Point> points;
    };
    // Worked case: in "1 2 3x 4 5 6" the word "3x" is no integer, so only (1, 2) is read;
    // "99999999999" does not fit an int and stops the reading the same way.
    const Case cases[] = {
        {"100 100 200 100\n\t200 200", {{100, 100}, {200, 100}, {200, 200}}},  // an odd last number is ignored
        {"  -5 +7 ", {{-5, 7}}},
        {"1 2 3x 4 5 6", {{1, 2}}},
        {"1 2 99999999999 4", {{1, 2}}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseRegionPoints(c.text), c.points) << c.text;
}

TEST(PolygonRegionTest, SquareAndDegenerateRegions)
{
    const PolygonRegion square(ParseRegionPoints("100 100 200 100 200 200 100 200"));
    EXPECT_TRUE(square.Contains({150, 150}));
    EXPECT_FALSE(square.Contains({250, 150}));
    EXPECT_FALSE(square.Contains({150, 99}));
    // A single point encloses nothing, not even itself.
    EXPECT_FALSE(PolygonRegion(ParseRegionPoints("10 10")).Contains({10, 10}));
    EXPECT_FALSE(PolygonRegion().Contains({0, 0}));
    // Two points make a region with no area.
    EXPECT_FALSE(PolygonRegion(ParseRegionPoints("0 0 10 10")).Contains({5, 5}));
}

TEST(PolygonRegionTest, OverlappingLobesOfASelfCrossingOutlineAreInside)
{
    // A five-pointed star drawn in one stroke: its centre is wound twice (outside by the even-odd rule).
    const PolygonRegion star(ParseRegionPoints("100 0 160 180 5 70 195 70 40 180"));
    // The centre is wound twice, and a winding of 2 is not zero, so it counts as inside.
    EXPECT_TRUE(star.Contains({100, 100}));
    EXPECT_TRUE(star.Contains({100, 30}));  // a tip
    EXPECT_FALSE(star.Contains({10, 170}));
    // Extreme coordinates do not overflow the side test.
    const PolygonRegion huge({{-2147483647, -2147483647}, {2147483647, -2147483647}, {2147483647, 2147483647},
                              {-2147483647, 2147483647}});
    EXPECT_TRUE(huge.Contains({0, 0}));
    EXPECT_TRUE(huge.Contains({2000000000, -2000000000}));
}

// The winding number as the sum of the angles the outline turns around the point.
int ReferenceWinding(const std::vector<Point>& polygon, Point p)
{
    // Each edge adds the angle it turns around p, brought into the range from -pi to pi. Around a
    // counterclockwise square, for example, the four turns of pi/2 add up to 2pi, which rounds to
    // a winding of 1.
    double total = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point a = polygon[i];
        const Point b = polygon[(i + 1) % polygon.size()];
        double turn = std::atan2(b.y - p.y, b.x - p.x) - std::atan2(a.y - p.y, a.x - p.x);
        if (turn > std::numbers::pi)
            turn -= 2 * std::numbers::pi;
        if (turn < -std::numbers::pi)
            turn += 2 * std::numbers::pi;
        total += turn;
    }
    return static_cast<int>(std::lround(total / (2 * std::numbers::pi)));
}

bool OnOutline(const std::vector<Point>& polygon, Point p)
{
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point a = polygon[i];
        const Point b = polygon[(i + 1) % polygon.size()];
        // The cross product is zero only when p lies on the line through a and b; the bounding-box
        // test that follows keeps it to the segment itself.
        const long cross = long{b.x - a.x} * (p.y - a.y) - long{p.x - a.x} * (b.y - a.y);
        if (cross == 0 && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
            p.y <= std::max(a.y, b.y))
            return true;
    }
    return false;
}

TEST(PolygonRegionTest, AgreesWithTheAngleSumOnRandomOutlines)
{
    // A fixed seed gives the same 300 shapes on every run, so any failing shape and point can be
    // reproduced.
    std::mt19937 random(20261211);
    std::uniform_int_distribution<int> coordinate(0, 40);
    std::uniform_int_distribution<int> corners(3, 9);
    int inside = 0;
    for (int shape = 0; shape < 300; ++shape) {
        std::vector<Point> polygon(corners(random));
        for (Point& point : polygon)
            point = {coordinate(random), coordinate(random)};
        const PolygonRegion region(polygon);
        // The grid runs one unit past the 0 to 40 coordinate range on each side, so points outside
        // every shape are sampled too.
        for (int y = -1; y <= 41; y += 3) {
            for (int x = -1; x <= 41; x += 2) {
                if (OnOutline(polygon, {x, y}))
                    continue;  // the border is a convention
                // Any winding other than zero means inside, so both a lobe wound once and a centre
                // wound twice are expected to hold the point.
                const bool expected = ReferenceWinding(polygon, {x, y}) != 0;
                ASSERT_EQ(region.Contains({x, y}), expected) << "shape " << shape << " at " << x << "," << y;
                inside += expected;
            }
        }
    }
    EXPECT_GT(inside, 1000);  // the shapes are not all empty
}

}  // namespace
