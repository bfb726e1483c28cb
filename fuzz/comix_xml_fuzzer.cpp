// Any bytes as a cutscene of cfg/comix.xml: its "comix" element is parsed into the player (objects, groups,
// episodes and actors), played for three seconds in 10 ms steps with a click now and then, drawn into a small
// software screen, and ended by its button. Nothing may fault, hang or grow without bound, whatever the element
// says: texts of any size, actors of any times and values, groups and objects that name each other wrongly.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cafe/comix/kc_comix.h"
#include "engine/xml/xml_access.h"
#include "engine/xml/xml_document.h"
#include "framework/draw/graphics.h"
#include "graphics/software/memory_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static KCComix* comix = new KCComix(nullptr, nullptr);
    static Plix::MemoryImage* screen = [] {
        auto* image = new Plix::MemoryImage;
        image->Create(256, 192);
        return image;
    }();

    XmlDocument document;
    XmlLoadBytes(std::string_view(reinterpret_cast<const char*>(data), size), document);
    comix->Parse(XmlSelectNode(document.Node(), "comix"));
    comix->SetVisible(true);
    Plix::Graphics g(screen);
    for (int step = 0; step < 300; ++step) {
        comix->Update();
        if (step % 75 == 74)
            comix->SkipEpisode();
        if (step % 100 == 0)
            comix->Draw(g);
    }
    comix->OnButtonRelease(0);
    return 0;
}
