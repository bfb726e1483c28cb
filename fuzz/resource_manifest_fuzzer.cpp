// A resource manifest from anywhere: reading it into records must end with the records or with an error text,
// never allocate by a count written in the file, and keep every group's list to records of its maps.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "graphics/resources/resource_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (bool redefine : {false, true}) {
        Plix::ResourceManager manager(nullptr);
        manager.mAllowAlreadyDefinedResources = redefine;
        if (!manager.ParseResourcesText(text, "fuzz.xml") && manager.GetErrorText().empty()) std::abort();
        size_t records = 0;
        for (const auto& [group, list] : manager.mResGroupMap) {
            (void)group;
            records += list.size();
        }
        if (records != manager.ImageMap().size() + manager.FontMap().size()) std::abort();
        for (const auto& [id, res] : manager.ImageMap()) {
            (void)id;
            const auto& image = static_cast<const Plix::ResourceManager::ImageRes&>(*res);
            // Frame tables are held to the grid, which is held to the largest picture.
            if (image.mAnimation.frameMap.size() > 2 * 16384 + size ||
                image.mAnimation.perFrameDelays.size() > 2 * 16384 + size) {
                std::abort();
            }
        }
    }
    return 0;
}
