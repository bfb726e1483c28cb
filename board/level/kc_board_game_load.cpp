// Reading a level: the level file, the scene document it names, and everything built from them.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "board/items/kc_item.h"
#include "board/items/kc_pick_item.h"
#include "board/level/kc_board_game.h"
#include "board/paths/kc_path_walker.h"
#include "engine/app/engine_log.h"
#include "engine/xml/xml_access.h"
#include "engine/xml/xml_document.h"
#include "platform/files/file_io.h"

namespace {

constexpr std::size_t kMaxPath = 259;
constexpr std::size_t kMaxName = 127;

// What a café can show, with ample room: the first café's scene has 48 objects with 167 parts, 18 graph points
// and 19 edges, its busiest scene 9 pair blocks; its busiest day 48 placements and 27 arrivals, its survival 7 stages
// with 12 arrival templates. A file beyond these is damaged or hostile: every item, link and arrival costs memory,
// and many are walked in each frame (an item's pairs on every hover).
struct CountBound {
    const char* query;
    const char* what;
    int most;
};
constexpr CountBound kSceneBounds[] = {
    {"objects/object", "objects", 256},
    {"objects/object/part", "parts", 4096},
    {"objects/object/part/exchange_skin", "skin exchanges", 4096},
    {"objects/object/select_block", "pair blocks", 1024},
    {"objects/object/picks", "pick links", 1024},
    {"objects/object/point", "stand points", 1024},
    {".//point", "points", 2048},
    {".//edge", "edges", 4096},
};
constexpr CountBound kLevelBounds[] = {
    {"objects//object", "objects", 256},
    {"stages/stage/object", "stage objects", 1024},
    {"override_workers/worker", "worker overrides", 256},
    {"override_clients/client", "client overrides", 256},
    {"override_clients_hard/client", "hard client overrides", 256},
    {".//point", "points", 2048},
    {"events_queue/time_point", "arrivals", 2048},
    {".//param", "params", 8192},
    {".//stage", "stages", 256},
    {".//time_point_template", "arrival templates", 1024},
    {".//order_template", "order templates", 256},
    {".//order_list", "order lists", 1024},
    {".//order", "orders", 4096},
    {".//edge", "edges", 4096},
};

// Leaves out what lies past each bound, with a line naming the file.
template <std::size_t N>
void HoldCounts(XmlNode root, const std::string& path, const CountBound (&bounds)[N])
{
    for (const CountBound& bound : bounds) {
        if (const int removed = XmlHoldNodes(root, bound.query, bound.most))
            plat::logFileFailure(path, "more than " + std::to_string(bound.most) + " " + bound.what + ": the last " +
                                           std::to_string(removed) + " are left out");
    }
}

// Positions and offsets come from files: their sum must not overflow.
int32_t SaturatingAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
}

}  // namespace

bool KCBoard_Game::LoadLevel(int level, bool survival, bool hard)
{
    // The previous level was unloaded by the caller on the main thread (StartLevel, LoadLevelNow): unloading
    // here again would run the café's level unloading a second time, on this thread.
    // The library holds the parsed animation files for this load only: the parts keep those they play.
    struct ClearAnimations {
        AnmLibrary& library;
        ~ClearAnimations() { library.Clear(); }
    } clearAnimations{mWorld.Animations()};
    const std::string path = LevelFilePath(level, survival);
    std::unique_ptr<XmlDocument> levelDocument = XmlOpenDocument(path);
    XmlNode levelElement = levelDocument ? XmlSelectNode(levelDocument->Node(), "level") : XmlNode();
    if (!levelElement) {
        LogMessage("ERROR: level file %s missing or without its level element", path.c_str());
        return false;
    }
    const std::string scenePath = XmlReadText(levelElement, "doc", kMaxPath);
    if (scenePath.empty()) {
        LogMessage("ERROR: level file %s names no scene document (doc)", path.c_str());
        return false;
    }
    std::unique_ptr<XmlDocument> sceneDocument = XmlOpenDocument(scenePath);
    XmlNode sceneRoot = sceneDocument ? XmlSelectNode(sceneDocument->Node(), "root") : XmlNode();
    if (!sceneRoot) {
        LogMessage("ERROR: scene document %s missing or without its root element", scenePath.c_str());
        return false;
    }

    HoldCounts(sceneRoot, scenePath, kSceneBounds);
    HoldCounts(levelElement, path, kLevelBounds);

    mLevel = level;
    mSurvival = survival;
    mHard = hard;
    mStartCutscene = XmlReadText(levelElement, "onstart_comix", kMaxPath);
    mFinishCutscene = XmlReadText(levelElement, "onfinish_comix", kMaxPath);

    BeginLevelPictures(sceneRoot, levelElement);
    mWorld.CreateItems(sceneRoot);
    mWorld.ApplyLevelPlacements(levelElement);
    // The images the previous level's parts gave up go only now, after the new items hold theirs.
    mWorld.ReleaseQueuedImages();
    mWorld.RegisterItemsZOrder();
    if (survival)
        LoadStages(levelElement);
    LoadWalkers(sceneRoot, levelElement);
    mEventQueue.SetMode(survival ? KCEventQueue::kGenerator : KCEventQueue::kFixedList);
    mEventQueue.Load(levelElement);
    LoadLevelData(sceneRoot, levelElement);
    return true;
}

void KCBoard_Game::LoadStages(XmlNode level)
{
    XmlForEachNode(level, "stages/stage", [this](XmlNode element) {
        KCSurvivalStage stage;
        XmlReadInt(element, "num", stage.num);
        XmlForEachNode(element, "object", [this, &stage](XmlNode object) {
            const std::string name = XmlReadText(object, "name", kMaxName);
            if (KCItem* item = mWorld.FindItem(name))
                stage.items.push_back(item);
            else
                LogMessage("ERROR: Item '%s' not found", name.c_str());
            return true;
        });
        mStages.push_back(std::move(stage));
        return true;
    });
}

void KCBoard_Game::LoadWalkers(XmlNode sceneRoot, XmlNode level)
{
    for (const auto& [name, walker] : mWorld.Walkers()) {
        walker->LoadSceneGraph(sceneRoot);
        // Every clickable item's stand point for this walker, at the item's position plus its offset.
        std::vector<PathPickPoint> points;
        for (const auto& [itemName, item] : mWorld.PickItems()) {
            Plix::Point offset;
            std::string direction;
            if (item->GetStandPoint(name, offset, direction)) {
                const Plix::Point at = item->GetPosition();
                points.push_back({itemName, SaturatingAdd(at.x, offset.x), SaturatingAdd(at.y, offset.y), direction});
            }
        }
        walker->AddPickPoints(points);
        walker->LoadLevelGraph(level);
    }
}
