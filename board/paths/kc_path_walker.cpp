#include "board/paths/kc_path_walker.h"

#include <cmath>
#include <utility>

#include "engine/xml/xml_access.h"

namespace {

bool UsableSpeed(float speed) { return std::isfinite(speed) && speed > 0.0f; }

}  // namespace

KCPathWalker::KCPathWalker(std::string name) : name_(std::move(name)) {}

void KCPathWalker::LoadGraphOf(XmlNode root, KCPathGraph& graph) const
{
    // Each graph of this walker's name reloads it: the last one counts.
    XmlForEachNode(
        root, "graphs/graph[@name=$name]",
        [&](XmlNode element) {
            graph.Load(element);
            return true;
        },
        {{"name", name_}});
}

void KCPathWalker::LoadSceneGraph(XmlNode sceneRoot) { LoadGraphOf(sceneRoot, scene_); }

void KCPathWalker::AddPickPoints(const std::vector<PathPickPoint>& points)
{
    picks_.SetComposable(true);
    for (const PathPickPoint& point : points)
        picks_.AddPoint(point.x, point.y, point.name, point.direction);
}

void KCPathWalker::LoadLevelGraph(XmlNode levelElement)
{
    LoadGraphOf(levelElement, level_);
    working_.Assign(scene_);
    working_.Merge(level_);
    working_.Merge(picks_);
}

void KCPathWalker::Unload()
{
    scene_.Clear();
    level_.Clear();
    working_.Clear();
    picks_.Clear();
    currentPoint_.clear();
}

bool KCPathWalker::SetCurrentPoint(const std::string& name)
{
    if (!working_.HasPoint(name))
        return false;
    currentPoint_ = name;
    return true;
}

bool KCPathWalker::GetPointPosition(const std::string& name, int32_t& x, int32_t& y) const
{
    return working_.GetPoint(name, x, y);
}

bool KCPathWalker::FindPathTo(const std::string& target, float speed)
{
    if (!UsableSpeed(speed) || !working_.HasPoint(target) || !working_.FindPath(currentPoint_, target))
        return false;
    speed_ = speed;
    elapsed_ = 0.0f;
    return true;
}

bool KCPathWalker::Step(float dt, Plix::Point& position, Plix::Point& direction)
{
    if (std::isfinite(dt))
        elapsed_ += dt;
    return working_.GetPositionAt(elapsed_, speed_, position, direction);
}

void KCPathWalker::SetSpeed(float speed)
{
    if (!UsableSpeed(speed) || speed == speed_)
        return;
    // The same distance at the new speed.
    if (speed_ > 0.0f)
        elapsed_ = elapsed_ * speed_ / speed;
    speed_ = speed;
}
