/*
 * Reads walking graphs from XML, composes them, and searches them. Load fills the point map and
 * edge list; Assign and Merge build a composed graph only while it is composable. Every change
 * marks the cached search graph stale, so the next FindPath rebuilds its index form in name order.
 * FindPath relaxes costs frontier by frontier and stores the route as segments in mPath.
 * GetPositionAt walks those segments by distance, elapsed time times speed.
 */
#include "board/paths/kc_path_graph.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/app/engine_log.h"
#include "engine/xml/xml_access.h"

namespace {

// Reads a name attribute; false when it is missing or too long.
bool ReadName(XmlNode node, std::string_view attribute, std::string& out)
{
    // The length is checked only after the read, so on refusal out may hold a long text; the
    // callers print at most kMaxNameLength characters of it.
    return XmlReadString(node, attribute, out) && out.size() <= KCPathGraph::kMaxNameLength;
}

// Truncation toward zero of a value known to lie between two int32 values.
int32_t TruncateToInt(float value)
{
    // A float-to-int cast out of range is undefined, so both ends are clamped first: 3e9 gives
    // 2147483520, NaN fails value >= kLow and gives the minimum, and -5.7 truncates to -5.
    constexpr float kLow = static_cast<float>(std::numeric_limits<int32_t>::min());
    constexpr float kHigh = 2147483520.0f;  // the largest float below 2^31
    if (!(value >= kLow))
        return std::numeric_limits<int32_t>::min();
    return value > kHigh ? static_cast<int32_t>(kHigh) : static_cast<int32_t>(value);
}

struct DirectionStep {
    const char* name;
    int dx;
    int dy;
};
// Unit steps in screen pixels with y down, so "t" is dy -1; GetPositionAt looks up the end point's
// direction name here.
constexpr DirectionStep kDirections[] = {
    {"t", 0, -1}, {"tr", 1, -1}, {"r", 1, 0}, {"br", 1, 1}, {"b", 0, 1}, {"bl", -1, 1}, {"l", -1, 0}, {"tl", -1, -1},
};

}  // namespace

void KCPathGraph::Clear()
{
    // Changed comes first so the next search rebuilds; dropping composable makes Merge and
    // AddPoint do nothing until Assign or SetComposable.
    Changed();
    mPoints.clear();
    mEdges.clear();
    mPath.clear();
    mComposable = false;
}

void KCPathGraph::Load(XmlNode graph)
{
    Clear();
    XmlForEachNode(graph, "points/point", [&](XmlNode node) {
        PathPoint point;
        if (!ReadName(node, "name", point.name)) {
            // The name may be longer than kMaxNameLength, hence %.*s with the length capped.
            LogMessage("ERROR: Graph point without a usable name skipped. Name='%.*s'",
                       static_cast<int>(std::min(point.name.size(), kMaxNameLength)), point.name.c_str());
            return true;
        }
        // The results of these reads are not checked, so a point is kept even without coordinates.
        XmlReadInt(node, "x", point.x);
        XmlReadInt(node, "y", point.y);
        // A direction too long drops only the direction: the point stays, with an empty one.
        if (XmlReadString(node, "direction", point.direction) && point.direction.size() > kMaxNameLength) {
            LogMessage("ERROR: Graph point direction too long, ignored. Name='%s'", point.name.c_str());
            point.direction.clear();
        }
        // try_emplace keeps the first point of a name; later ones are dropped without a log line.
        mPoints.try_emplace(point.name, point);
        return true;
    });
    XmlForEachNode(graph, "edges/edge", [&](XmlNode node) {
        PathEdge edge;
        // Edge names are not checked against the points here; Searchable logs and skips such
        // edges. Duplicate edges are kept.
        if (!ReadName(node, "p1", edge.p1) || !ReadName(node, "p2", edge.p2)) {
            LogMessage("ERROR: Graph edge without usable point names skipped. From='%.*s' To='%.*s'",
                       static_cast<int>(std::min(edge.p1.size(), kMaxNameLength)), edge.p1.c_str(),
                       static_cast<int>(std::min(edge.p2.size(), kMaxNameLength)), edge.p2.c_str());
            return true;
        }
        mEdges.push_back(std::move(edge));
        return true;
    });
}

void KCPathGraph::Assign(const KCPathGraph& other)
{
    // Assigning to itself keeps points and edges and only turns composable on; Clear would
    // otherwise empty the source before the copy.
    if (&other == this) {
        mComposable = true;
        return;
    }
    Clear();
    mComposable = true;
    mPoints = other.mPoints;
    mEdges = other.mEdges;
}

void KCPathGraph::Merge(const KCPathGraph& other)
{
    // Merging into itself is skipped: pushing into mEdges while iterating it would invalidate the
    // loop's iterators.
    if (!mComposable || &other == this)
        return;
    Changed();
    for (const auto& [name, point] : other.mPoints)
        mPoints.try_emplace(name, point);
    for (const PathEdge& edge : other.mEdges) {
        // A linear scan for each incoming edge; p1-p2 also matches an existing p2-p1, since edges
        // are undirected.
        const bool present = std::any_of(mEdges.begin(), mEdges.end(), [&](const PathEdge& mine) {
            return (mine.p1 == edge.p1 && mine.p2 == edge.p2) || (mine.p1 == edge.p2 && mine.p2 == edge.p1);
        });
        if (!present)
            mEdges.push_back(edge);
    }
}

void KCPathGraph::AddPoint(int32_t x, int32_t y, const std::string& name, const std::string& direction)
{
    if (!mComposable)
        return;
    Changed();
    // Unlike Load and Merge, which keep the first point of a name, operator[] replaces it.
    mPoints[name] = PathPoint{x, y, name, direction};
}

bool KCPathGraph::GetPoint(const std::string& name, int32_t& x, int32_t& y) const
{
    const auto point = mPoints.find(name);
    if (point == mPoints.end())
        return false;
    x = point->second.x;
    y = point->second.y;
    return true;
}

const KCPathGraph::SearchGraph& KCPathGraph::Searchable()
{
    // The cache stays valid until Changed is called, which Clear, Merge and AddPoint do, and Load
    // and Assign through Clear.
    if (mSearch.valid)
        return mSearch;
    SearchGraph& graph = mSearch;
    graph.index.clear();
    graph.points.clear();
    graph.edges.clear();
    graph.points.reserve(mPoints.size());
    for (const auto& entry : mPoints) {
        // Indices follow the map's order, that is name order, which fixes the order in which the
        // search relaxes points.
        graph.index.emplace(entry.first, static_cast<int>(graph.points.size()));
        graph.points.push_back(entry.second);
    }
    graph.touching.assign(graph.points.size(), {});
    for (const PathEdge& edge : mEdges) {
        const auto a = graph.index.find(edge.p1);
        const auto b = graph.index.find(edge.p2);
        // An edge naming a point the graph lacks is left out of the search; the rest still walks.
        if (a == graph.index.end()) {
            LogMessage("ERROR: Edge refer to undefined point. FromPointStr='%s'", edge.p1.c_str());
            continue;
        }
        if (b == graph.index.end()) {
            LogMessage("ERROR: Edge refer to undefined point. ToPointStr='%s'", edge.p2.c_str());
            continue;
        }
        const PathPoint& pa = graph.points[static_cast<std::size_t>(a->second)];
        const PathPoint& pb = graph.points[static_cast<std::size_t>(b->second)];
        // Edge lengths are Euclidean: points (0, 0) and (3, 4) give 5.
        const float dx = static_cast<float>(pa.x) - static_cast<float>(pb.x);
        const float dy = static_cast<float>(pa.y) - static_cast<float>(pb.y);
        const int e = static_cast<int>(graph.edges.size());
        graph.edges.push_back({a->second, b->second, std::sqrt(dx * dx + dy * dy)});
        graph.touching[static_cast<std::size_t>(a->second)].push_back(e);
        // A loop edge is listed once; in the search it never improves a cost, since its other end
        // is the point itself.
        if (b->second != a->second)
            graph.touching[static_cast<std::size_t>(b->second)].push_back(e);
    }
    graph.valid = true;
    return graph;
}

bool KCPathGraph::FindPath(const std::string& from, const std::string& to)
{
    // Cleared first, so every false return leaves no path behind.
    mPath.clear();
    const SearchGraph& graph = Searchable();
    const auto startAt = graph.index.find(from);
    const auto targetAt = graph.index.find(to);
    if (startAt == graph.index.end() || targetAt == graph.index.end())
        return false;
    const std::vector<PathPoint>& points = graph.points;
    const std::vector<SearchEdge>& edges = graph.edges;
    const std::vector<std::vector<int>>& touching = graph.touching;

    // kUnreached marks points with no predecessor yet; kSelf marks the start and ends the walk
    // back along predecessors.
    constexpr int kUnreached = -1;
    constexpr int kSelf = -2;
    const int start = startAt->second;
    const int target = targetAt->second;
    std::vector<float>& cost = mRoom.cost;
    std::vector<int>& predecessor = mRoom.predecessor;
    // Costs of unreached points read 0 but are never compared, because the predecessor check comes
    // first.
    cost.assign(points.size(), 0.0f);
    predecessor.assign(points.size(), kUnreached);
    predecessor[start] = kSelf;

    // Relaxation frontier by frontier, each in name order. Equal costs replace the predecessor (the route relaxed
    // last decides), but only when the edge adds to the cost: otherwise two points joined by an edge of no
    // length would take each other as predecessor without end. Costs then only grow along a route, so no point
    // is reached twice on one route and the search ends.
    std::vector<int>& frontier = mRoom.frontier;
    std::vector<char>& queued = mRoom.queued;
    std::vector<int>& next = mRoom.next;
    frontier.assign(1, start);
    queued.assign(points.size(), 0);
    while (!frontier.empty()) {
        next.clear();
        for (const int point : frontier) {
            for (const int e : touching[point]) {
                const SearchEdge& edge = edges[e];
                const int other = edge.a == point ? edge.b : edge.a;
                // The start is never relaxed, so it keeps kSelf and cost 0.
                if (other == start)
                    continue;
                const float newCost = edge.length + cost[point];
                // Example: C costs 10 directly from A and also 4 + 6 through B; the later
                // relaxation, which adds 6 > 0, takes C.
                const bool better = predecessor[other] == kUnreached || cost[other] > newCost ||
                                    (cost[other] == newCost && newCost > cost[point]);
                if (!better)
                    continue;
                predecessor[other] = point;
                cost[other] = newCost;
                // queued keeps a point from entering the next frontier twice when several points
                // improve it.
                if (!queued[other]) {
                    queued[other] = 1;
                    next.push_back(other);
                }
            }
        }
        // Sorting the indices puts the next frontier in name order.
        std::sort(next.begin(), next.end());
        for (const int point : next)
            queued[point] = 0;
        frontier.swap(next);
    }

    if (predecessor[target] == kUnreached)
        return false;
    std::vector<int>& route = mRoom.route;
    route.clear();
    // The size bound stops the walk back should the predecessors ever form a cycle.
    for (int at = target; at != kSelf && route.size() <= points.size(); at = predecessor[at])
        route.push_back(at);
    // From a point to itself the route is just the start, one entry, so false: standing at the
    // target is no path.
    if (route.back() != start || route.size() < 2)
        return false;
    std::reverse(route.begin(), route.end());
    for (std::size_t i = 0; i + 1 < route.size(); ++i) {
        const PathPoint& a = points[route[i]];
        const PathPoint& b = points[route[i + 1]];
        const float dx = static_cast<float>(a.x) - static_cast<float>(b.x);
        const float dy = static_cast<float>(a.y) - static_cast<float>(b.y);
        // Each segment carries its end point's direction, so the last one holds the target's
        // facing.
        mPath.push_back(PathSegment{a.x, a.y, b.x, b.y, std::sqrt(dx * dx + dy * dy), b.direction});
    }
    return true;
}

bool KCPathGraph::GetPositionAt(float elapsed, float speed, Plix::Point& position, Plix::Point& direction) const
{
    if (mPath.empty())
        return false;
    // Distance walked so far: speed 100 for 0.5 s gives 50.
    float d = elapsed * speed;
    for (const PathSegment& segment : mPath) {
        // With segments 30 and 40 and d 50, the second is reached with d 20, t 0.5; d equal to a
        // length still counts as on the way.
        if (d <= segment.length) {
            const float vx = static_cast<float>(segment.endX) - static_cast<float>(segment.startX);
            const float vy = static_cast<float>(segment.endY) - static_cast<float>(segment.startY);
            // The direction is the whole segment vector, not a unit step: (0, 0) to (30, -40)
            // gives (30, -40).
            direction = {TruncateToInt(vx), TruncateToInt(vy)};
            if (segment.length > 0.0f) {
                const float t = d / segment.length;
                position = {TruncateToInt(static_cast<float>(segment.startX) + vx * t),
                            TruncateToInt(static_cast<float>(segment.startY) + vy * t)};
            } else {
                // Two points at one place: nothing to divide, the walker is at the end.
                position = {segment.endX, segment.endY};
            }
            return true;
        }
        d -= segment.length;
    }
    // Past the total length the walker stands at the last end.
    const PathSegment& last = mPath.back();
    position = {last.endX, last.endY};
    for (const DirectionStep& step : kDirections) {
        if (last.direction == step.name) {
            direction = {step.dx, step.dy};
            break;
        }
    }
    // The end reports false even though position and direction were set.
    return false;
}
