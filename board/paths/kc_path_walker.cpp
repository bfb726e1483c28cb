/*
 * Keeps one walker's graphs and walk. The scene and level graphs are read from XML by the walker's
 * name, and stand points collect in a graph of their own. LoadLevelGraph composes these into the
 * working graph that every other call uses, so it must follow LoadSceneGraph and AddPickPoints.
 * FindPathTo starts a walk from the current point; Step then adds time and asks the working graph
 * where the walker stands.
 */
#include "board/paths/kc_path_walker.h"

#include <cmath>
#include <utility>

#include "engine/xml/xml_access.h"

namespace {

// NaN, infinities, zero and negative speeds all fail.
bool UsableSpeed(float speed) { return std::isfinite(speed) && speed > 0.0f; }

}  // namespace

KCPathWalker::KCPathWalker(std::string name) : mName(std::move(name)) {}

void KCPathWalker::LoadGraphOf(XmlNode root, KCPathGraph& graph) const
{
    // Each graph of this walker's name reloads it: the last one counts.
    XmlForEachNode(
        root, "graphs/graph[@name=$name]",
        [&](XmlNode element) {
            graph.Load(element);
            return true;
        },
        {{"name", mName}});
}

void KCPathWalker::LoadSceneGraph(XmlNode sceneRoot) { LoadGraphOf(sceneRoot, mScene); }

void KCPathWalker::AddPickPoints(const std::vector<PathPickPoint>& points)
{
    mPicks.SetComposable(true);
    for (const PathPickPoint& point : points)
        mPicks.AddPoint(point.x, point.y, point.name, point.direction);
}

void KCPathWalker::LoadLevelGraph(XmlNode levelElement)
{
    LoadGraphOf(levelElement, mLevel);
    // Assign makes the working graph composable; merging in this order means scene points win over
    // level points of one name, and both over pick points.
    mWorking.Assign(mScene);
    mWorking.Merge(mLevel);
    mWorking.Merge(mPicks);
}

void KCPathWalker::Unload()
{
    mScene.Clear();
    mLevel.Clear();
    mWorking.Clear();
    mPicks.Clear();
    mCurrentPoint.clear();
}

bool KCPathWalker::SetCurrentPoint(const std::string& name)
{
    if (!mWorking.HasPoint(name))
        return false;
    mCurrentPoint = name;
    return true;
}

bool KCPathWalker::GetPointPosition(const std::string& name, int32_t& x, int32_t& y) const
{
    return mWorking.GetPoint(name, x, y);
}

bool KCPathWalker::FindPathTo(const std::string& target, float speed)
{
    if (!UsableSpeed(speed) || !mWorking.HasPoint(target) || !mWorking.FindPath(mCurrentPoint, target))
        return false;
    mSpeed = speed;
    mElapsed = 0.0f;
    return true;
}

bool KCPathWalker::Step(float dt, Plix::Point& position, Plix::Point& direction)
{
    // A non-finite dt is skipped, so the elapsed time stays finite.
    if (std::isfinite(dt))
        mElapsed += dt;
    return mWorking.GetPositionAt(mElapsed, mSpeed, position, direction);
}

void KCPathWalker::SetSpeed(float speed)
{
    if (!UsableSpeed(speed) || speed == mSpeed)
        return;
    // The same distance at the new speed.
    if (mSpeed > 0.0f)
        mElapsed = mElapsed * mSpeed / speed;
    mSpeed = speed;
}
