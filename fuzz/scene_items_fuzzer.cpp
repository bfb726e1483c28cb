// Any bytes as a scene and its placements: the items are made, placed, shown, animated, drawn and destroyed;
// nothing may fault or hang, whatever the names, numbers and references say.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "board/items/ghost_trail.h"
#include "board/items/kc_item.h"
#include "board/items/kc_item_part.h"
#include "board/world/board_world.h"
#include "engine/xml/xml_access.h"
#include "framework/draw/graphics.h"
#include "graphics/software/memory_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    XmlDocument document;
    if (!XmlLoadBytes(std::string_view(reinterpret_cast<const char*>(data), size), document))
        return 0;
    const XmlNode root = XmlSelectNode(document.Node(), "*");
    BoardWorld world;
    world.CreateItems(root);
    world.ApplyLevelPlacements(root);
    world.ActivateItems();

    static Plix::MemoryImage* screen = [] {
        auto* image = new Plix::MemoryImage(nullptr);
        image->Create(64, 64);
        return image;
    }();
    Plix::Graphics g(screen);
    // A trail for each item, a lane for each of its parts, as a walker keeps one.
    std::vector<GhostTrail> trails;
    trails.reserve(world.Items().size());
    for (const auto& item : world.Items()) {
        trails.emplace_back(item->GetParts().size());
        for (std::size_t i = 0; i < item->GetParts().size(); ++i)
            item->GetParts()[i]->JoinTrail(&trails.back(), i);
    }
    world.Clock().SetStep(0.05f);
    for (int step = 0; step < 3; ++step) {
        world.UpdateItems();
        for (std::size_t n = 0; n < world.Items().size(); ++n) {
            const auto& item = world.Items()[n];
            item->SetAnimation("idle", true);
            item->SetTimer(0.05f, step);
            trails[n].AddStep(0xFF808080, item->GetPartBase());
            for (const auto& part : item->GetParts()) {
                part->GetZParent();
                part->AddTrailGhost();
                part->Draw(g);
            }
            trails[n].Fade(40.0f);
        }
    }
    world.DeactivateItems();
    world.ReleaseItemImages();
    world.DestroyItems();
    return 0;
}
