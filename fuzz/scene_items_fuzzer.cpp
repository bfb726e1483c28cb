// Any bytes as a scene and its placements: the items are made, placed, shown, animated, drawn and destroyed;
// nothing may fault or hang, whatever the names, numbers and references say.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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
    world.Clock().SetStep(0.05f);
    for (int step = 0; step < 3; ++step) {
        world.UpdateItems();
        for (const auto& item : world.Items()) {
            item->SetAnimation("idle", true);
            item->SetTimer(0.05f, step);
            for (const auto& part : item->GetParts()) {
                part->GetZParent();
                part->AddTrailGhost(0xFF808080);
                part->UpdateTrail(40.0f);
                part->Draw(g);
            }
        }
    }
    world.DeactivateItems();
    world.ReleaseItemImages();
    world.DestroyItems();
    return 0;
}
