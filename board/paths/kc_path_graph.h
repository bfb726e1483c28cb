#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "board/paths/path_segment.h"
#include "engine/xml/xml_node.h"
#include "framework/draw/point.h"

// A named point of a walking graph.
struct PathPoint {
    int32_t x = 0;
    int32_t y = 0;
    std::string name;
    // "t", "tr", "r", "br", "b", "bl", "l", "tl" (up, then clockwise), or empty.
    std::string direction;
};

// An undirected edge between two point names.
struct PathEdge {
    std::string p1;
    std::string p2;
};

// A walking graph: named points and undirected edges, composed from the scene's and the level's graphs and the
// clickable items' stand points. It finds the shortest path between two points and tells where along it a walker
// stands after a given time.
class KCPathGraph {
public:
    // Names longer than this are refused.
    static constexpr std::size_t kMaxNameLength = 127;

    // Clears the graph and reads points/point and edges/edge of a graph element. Of two points with one name the
    // first stays; a point or edge without its names, or with a name too long, is skipped with a log line.
    void Load(XmlNode graph);
    // Empties points, edges and path, and clears composable.
    void Clear();
    // Clears, becomes composable and copies the other's points and edges.
    void Assign(const KCPathGraph& other);
    // While composable: adds the other's points whose names are new, then its edges not present in either
    // direction.
    void Merge(const KCPathGraph& other);
    // While composable: stores the point, replacing one of the same name.
    void AddPoint(int32_t x, int32_t y, const std::string& name, const std::string& direction);
    void SetComposable(bool composable) { mComposable = composable; }
    bool IsComposable() const { return mComposable; }

    bool HasPoint(const std::string& name) const { return mPoints.count(name) != 0; }
    bool GetPoint(const std::string& name, int32_t& x, int32_t& y) const;

    // The shortest path from one point to another; false, with no path kept, when there is none.
    bool FindPath(const std::string& from, const std::string& to);
    // Where a walker of that speed stands after that time on the path, and which way it moves: true while on the
    // way; at the end false, the end position, and the end point's direction as a unit step (an empty or unknown
    // direction leaves the caller's). Without a path false and nothing changed.
    bool GetPositionAt(float elapsed, float speed, Plix::Point& position, Plix::Point& direction) const;

    const std::map<std::string, PathPoint>& GetPoints() const { return mPoints; }
    const std::vector<PathEdge>& GetEdges() const { return mEdges; }
    const std::vector<PathSegment>& GetPath() const { return mPath; }

private:
    // The graph as the search walks it, made at the first search after a change of points or edges: points by
    // index in name order (the map's order), edges by the indices of their ends.
    struct SearchEdge {
        int a;
        int b;
        float length;
    };
    struct SearchGraph {
        bool valid = false;
        std::map<std::string, int, std::less<>> index;
        std::vector<PathPoint> points;
        std::vector<SearchEdge> edges;
        // Which edges touch each point, in edge order.
        std::vector<std::vector<int>> touching;
    };
    const SearchGraph& Searchable();
    void Changed() { mSearch.valid = false; }

    std::map<std::string, PathPoint> mPoints;
    std::vector<PathEdge> mEdges;
    std::vector<PathSegment> mPath;
    bool mComposable = false;
    SearchGraph mSearch;
    // The search's working lists, kept with their room from one search to the next (a walker searches at every
    // task).
    struct SearchRoom {
        std::vector<float> cost;
        std::vector<int> predecessor;
        std::vector<char> queued;
        std::vector<int> frontier;
        std::vector<int> next;
        std::vector<int> route;
    };
    SearchRoom mRoom;
};
