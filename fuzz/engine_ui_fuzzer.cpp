// A configuration document from anywhere, read by the engine's loaders of localised texts, textures, fonts and
// cursors, then used: every picture element animated and drawn, every cursor mode set and drawn. Names of
// files resolve in a scratch folder that holds one picture ("a.png", also as the frames "a00.png" and
// "a01.png") and one font description ("f.txt"). Afterwards no picture may still be locked.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/fonts/kc_cursor_manager.h"
#include "engine/fonts/kc_font.h"
#include "engine/text/loc_table.h"
#include "engine/textures/kc_image_desc.h"
#include "engine/textures/kc_texture.h"
#include "engine/textures/texture_registry.h"
#include "engine/xml/xml_access.h"
#include "framework/app/plix_app_base.h"
#include "framework/draw/graphics.h"
#include "fuzz/scratch_dir.h"
#include "graphics/fonts/sys_font_factory.h"
#include "graphics/imagefiles/image_lib_image.h"
#include "graphics/imagefiles/image_readers.h"
#include "graphics/software/memory_image.h"
#include "graphics/software/software_image_factory.h"
#include "platform/files/paths.h"

namespace {

class FuzzApp : public Plix::PlixAppBase {
public:
    explicit FuzzApp(Plix::AppServices services) : PlixAppBase(std::move(services)) {}
    void ShowPopupW(const std::u16string&) override {}
};

Plix::AppServices Services() {
    static Plix::SoftwareImageFactory factory;
    Plix::AppServices services;
    services.images = &factory;
    return services;
}

void WriteFixture(const fuzz_support::ScratchDir& scratch) {
    ImageLib::Image picture;
    if (!picture.Allocate(3, 2)) std::abort();
    for (int i = 0; i < 6; ++i) picture.GetBits()[i] = 0xFF000000u | uint32_t(i * 0x203040);
    for (const char* name : {"a.png", "a00.png", "a01.png"}) {
        if (!WritePngImage(scratch.File(name), picture)) std::abort();
    }
    const std::u16string font =
        u"\uFEFFDefine L ('a' 'b'); CreateHorzSpanRectList C (0 0 0 2) (1 2); CreateLayer M;\n"
        u"LayerSetImage M 'a.png'; LayerSetImageMap M L C; LayerSetAscent M 2; LayerSetPointSize M 12;\n";
    std::string bytes;
    for (char16_t c : font) {
        bytes.push_back(char(c & 0xFF));
        bytes.push_back(char(c >> 8));
    }
    scratch.Write("f.txt", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Only names inside the scratch folder: the loaders open whatever a document names, and a device or a far
// file says nothing about them.
bool NamesStayInside(const XmlDocument& document) {
    bool inside = true;
    for (const XmlNode& attribute : XmlSelectNodes(document.Node(), "//@*")) {
        std::string value;
        XmlGetNodeString(attribute, kXmlStringValue, value);
        for (char& c : value) {
            if (c == '\\') c = '/';
        }
        if (!value.empty() && (value[0] == '/' || value.find("..") != std::string::npos)) inside = false;
    }
    return inside;
}

void Run(const std::string& bytes, FuzzApp& app) {
    XmlDocument document;
    if (!XmlLoadBytes(bytes, document) || !NamesStayInside(document)) {
        LocTable table;
        table.LoadFromMemory(bytes);
        return;
    }
    LocTable table;
    table.LoadFromMemory(bytes);
    (void)table.Get("app_title");

    const XmlNode root = XmlSelectNode(document.Node(), "root");
    TextureRegistry registry(&app);
    registry.Load(root);
    Plix::SysFontFactory sysFonts(&app);
    KCFont fonts(&app, &sysFonts);
    fonts.Load(root);
    (void)fonts.GetFont("ui");

    Plix::MemoryImage canvas(&app);
    canvas.Create(16, 16);
    Plix::Graphics g(&canvas);
    std::vector<std::string> ids;
    {
        KCCursorManager cursors(&app);
        cursors.Load(root, &registry);
        for (const XmlNode& element : XmlSelectNodes(root, "cursors")) {
            std::string mode;
            XmlGetAttrString(element, u"mode", mode);
            cursors.SetCursor(mode);
            cursors.Draw(g);
        }
        cursors.Refresh();
        cursors.Draw(g);
    }
    for (const XmlNode& element : XmlSelectNodes(root, "//texture")) {
        std::string id;
        if (XmlGetAttrString(element, u"id", id)) ids.push_back(id);
        KCTexture texture;
        texture.LoadXml(element, registry, 8, 8);
        texture.LockFrames();
        for (int step = 0; step < 3; ++step) {
            texture.Draw(g, Rect(0, 0, 8, 8));
            texture.SetClipRect(Rect(0, 0, 16, 16));
            texture.DrawTransformed(g);
            texture.Update(0.5f);
        }
        texture.SetImageRect(registry.Find(id), Rect(0, 0, 2, 2));
        texture.Draw(g, Rect(0, 0, 8, 8));
    }
    for (const std::string& id : ids) {
        const ImageHandle handle = registry.Find(id);
        if (!handle.IsEmpty() && (handle.GetDesc()->GetLockCount() != 0 || handle.GetDesc()->GetImage())) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz_support::ScratchDir& scratch = fuzz_support::Scratch();
    static const bool fixture = (WriteFixture(scratch), true);
    (void)fixture;
    static FuzzApp app(Services());
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // File names resolve in the scratch folder for this input only: the fuzzer's own paths are relative.
    const std::string previousDir = plat::currentDir();
    if (!plat::setCurrentDir(scratch.File(""))) std::abort();
    Run(bytes, app);
    plat::setCurrentDir(previousDir);
    return 0;
}
