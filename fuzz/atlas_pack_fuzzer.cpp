// Any bytes as a texture atlas pack's description ("<pack>_atlaspack.xml"): the entries are read (there are no
// page images to load), then every picture reference of the pack is resolved and measured as a cutscene would.
// Page numbers, rectangles and counts of any value must neither fault nor ask for unbounded work.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "board/world/silent_board_services.h"
#include "cafe/comix/atlas_pack.h"
#include "cafe/comix/comix_image_ref.h"
#include "engine/xml/xml_access.h"
#include "engine/xml/xml_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    XmlDocument document;
    XmlLoadBytes(std::string_view(reinterpret_cast<const char*>(data), size), document);
    const XmlNode root = XmlSelectNode(document.Node(), "atlas_content");
    SilentBoardServices services;
    AtlasPack pack;
    pack.Parse(root, "fuzz/pack", services);
    for (XmlNode element : XmlSelectNodes(root, "image")) {
        std::string name;
        XmlReadString(element, "name", name);
        ComixImageRef ref;
        ref.Resolve(&pack, name, services);
        const Rect source = ref.GetSourceRect();
        if (source.width < 0 || source.height < 0 || ref.GetImage() != nullptr)
            __builtin_trap();
        (void)ref.GetWidth();
        (void)ref.GetDisplacement();
    }
    return 0;
}
