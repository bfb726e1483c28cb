#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/paths/kc_path_graph.h"
#include "engine/xml/xml_node.h"
#include "framework/draw/point.h"

// A clickable item's stand point for one walker: where the walker stands to use the item, and which way it faces.
struct PathPickPoint {
    std::string name;
    int32_t x = 0;
    int32_t y = 0;
    std::string direction;
};

// The navigation state of one moving item: its graphs, the point where it stands or to which it walks, and the
// walk under way.
class KCPathWalker {
public:
    explicit KCPathWalker(std::string name);

    const std::string& GetName() const { return mName; }

    // The scene document's graph of this walker (the last graphs/graph of its name).
    void LoadSceneGraph(XmlNode sceneRoot);
    // One point per stand point handed in, for the working graph; they never replace a graph point.
    void AddPickPoints(const std::vector<PathPickPoint>& points);
    // The level file's graph of this walker, then the working graph: scene graph, plus level graph, plus pick
    // points.
    void LoadLevelGraph(XmlNode levelElement);
    // Empties every graph and forgets the current point.
    void Unload();

    // Sets the current point when the working graph has it.
    bool SetCurrentPoint(const std::string& name);
    const std::string& GetCurrentPoint() const { return mCurrentPoint; }
    bool GetPointPosition(const std::string& name, int32_t& x, int32_t& y) const;

    // Starts a walk from the current point to the target. A speed that is not positive and finite starts none.
    bool FindPathTo(const std::string& target, float speed);
    // Advances the walk by dt seconds: true while on the way, false once at the end (see GetPositionAt).
    bool Step(float dt, Plix::Point& position, Plix::Point& direction);
    // Changes the speed keeping the distance already walked. A speed that is not positive and finite is ignored.
    void SetSpeed(float speed);
    float GetSpeed() const { return mSpeed; }
    float GetElapsed() const { return mElapsed; }

    const KCPathGraph& GetWorkingGraph() const { return mWorking; }
    const KCPathGraph& GetSceneGraph() const { return mScene; }
    const KCPathGraph& GetLevelGraph() const { return mLevel; }

private:
    void LoadGraphOf(XmlNode root, KCPathGraph& graph) const;

    std::string mName;
    std::string mCurrentPoint;
    KCPathGraph mScene;
    KCPathGraph mLevel;
    KCPathGraph mWorking;
    KCPathGraph mPicks;
    float mSpeed = 0.0f;
    float mElapsed = 0.0f;
};
