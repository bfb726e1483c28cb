// Any bytes as a scene document with walking graphs: the boss walker loads it as scene and level graph with a
// few stand points, and paths between the first points are found and walked; nothing may fault or hang, whatever
// the names, coordinates and edges say.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board/paths/kc_path_walker.h"
#include "engine/xml/xml_access.h"

namespace {

// Enough pairs to reach the interesting routes of a small input, few enough to keep each run quick.
constexpr std::size_t kMaxPoints = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::unique_ptr<XmlDocument> document = std::make_unique<XmlDocument>();
    if (!XmlLoadBytes(std::string_view(reinterpret_cast<const char*>(data), size), *document))
        return 0;
    const XmlNode root = XmlSelectNode(document->Node(), "*");
    KCPathWalker walker("boss");
    walker.LoadSceneGraph(root);
    walker.AddPickPoints({{"stand", 10, 10, "t"}, {"", -5, 1 << 30, "l"}});
    walker.LoadLevelGraph(root);

    std::vector<std::string> names;
    for (const auto& entry : walker.GetWorkingGraph().GetPoints()) {
        names.push_back(entry.first);
        if (names.size() == kMaxPoints)
            break;
    }
    for (const std::string& from : names) {
        for (const std::string& to : names) {
            if (from == to || !walker.SetCurrentPoint(from) || !walker.FindPathTo(to, 250.0f))
                continue;
            Plix::Point position, direction;
            for (float dt : {0.0f, 0.01f, 0.5f, 3.0f})
                walker.Step(dt, position, direction);
            walker.SetSpeed(1e30f);
            walker.Step(1.0f, position, direction);
        }
    }
    walker.Unload();
    return 0;
}
