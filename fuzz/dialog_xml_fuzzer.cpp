// A ui description from anywhere, built into dialogs by the engine: every kcdialog element at the top is loaded
// by its name, shown with its children, updated, drawn and clicked, then hidden and deleted. Pictures resolve to
// one registered picture ("a", also as the frames "a00" and "a01") and effects to a small fixed effect file.
// Afterwards no picture may still be locked and no modal level may be left.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/kc_engine.h"
#include "engine/effects/effect_file.h"
#include "engine/textures/kc_image_desc.h"
#include "engine/textures/texture_registry.h"
#include "engine/ui/kc_dialog.h"
#include "engine/xml/xml_access.h"
#include "framework/draw/graphics.h"
#include "framework/widgets/widget_manager.h"
#include "fuzz/scratch_dir.h"
#include "graphics/imagefiles/image_lib_image.h"
#include "graphics/imagefiles/image_readers.h"
#include "graphics/software/memory_image.h"
#include "graphics/software/software_image_factory.h"
#include "platform/files/paths.h"

namespace {

// The effect file loaded once into the engine: creating or showing a dialog starts the "show"
// timer, hiding starts the "hide" timer, whose one point control runs DlgHide at its end, 0.05.
constexpr const char* kEffects = R"(<effects>
  <effect name="fade">
    <timers>
      <timer name="show" type="usual" ftime="0.05" direction="forward">
        <control id="0" type="point" starttime="0" function="DlgShow" active="1"/>
        <control id="1" type="range" starttime="0" endtime="0.05" function="DlgFadeIn" active="1"/>
      </timer>
      <timer name="hide" type="usual" ftime="0.05" direction="forward">
        <control id="0" type="point" starttime="0.05" function="DlgHide" active="1"/>
      </timer>
    </timers>
    <messages>
      <message name="oncreate" timer_id="show" command="start"/>
      <message name="onshow" timer_id="show" command="start"/>
      <message name="onhide" timer_id="hide" command="start"/>
    </messages>
  </effect>
</effects>)";

// Bounds the work per input: Run stops collecting names at the eighth, so a document with a
// hundred kcdialog elements still builds at most eight dialogs.
constexpr std::size_t kMaxDialogs = 8;

// Built on the first call only; later calls return the same engine whatever scratch they pass, and
// the engine is never deleted, so the static factory it points at must live as long.
KCEngine& Engine(const fuzz_support::ScratchDir& scratch) {
    static Plix::SoftwareImageFactory factory;
    static KCEngine* engine = [&] {
        ImageLib::Image picture;
        if (!picture.Allocate(3, 2)) std::abort();
        // Six opaque pixels of distinct colours: pixel i is 0xFF000000 plus i times 0x203040, so
        // pixel 2 is 0xFF406080.
        for (int i = 0; i < 6; ++i) picture.GetBits()[i] = 0xFF000000u | uint32_t(i * 0x203040);
        for (const char* name : {"a.png", "a00.png", "a01.png"}) {
            if (!WritePngImage(scratch.File(name), picture)) std::abort();
        }
        Plix::AppServices services;
        services.images = &factory;
        // The scratch folder is the engine's root, so the registered ids resolve to the PNG files
        // written there just above.
        auto* made = new KCEngine(services, scratch.File(""));
        for (const char* id : {"a", "a00", "a01"}) made->GetTextureRegistry()->Register(id, std::string(id) + ".png");
        LoadEffectBytes(kEffects);
        return made;
    }();
    return *engine;
}

// An invisible widget hides its whole subtree, and children that are not KCCandyWidget are skipped
// with their descendants.
void DrawTree(KCCandyWidget& widget, Plix::Graphics& g) {
    if (!widget.visible) return;
    widget.Draw(g);
    for (Plix::Widget* child : widget.children) {
        if (auto* candy = dynamic_cast<KCCandyWidget*>(child)) DrawTree(*candy, g);
    }
}

void UpdateTree(KCCandyWidget& widget) {
    widget.Update();
    for (Plix::Widget* child : widget.children) {
        if (auto* candy = dynamic_cast<KCCandyWidget*>(child)) UpdateTree(*candy);
    }
}

// Showing each candy widget, not only the dialog, so the children's show effects start as well.
void ShowTree(KCCandyWidget& widget) {
    widget.Show();
    for (Plix::Widget* child : widget.children) {
        if (auto* candy = dynamic_cast<KCCandyWidget*>(child)) ShowTree(*candy);
    }
}

void Run(const std::string& bytes, KCEngine& engine) {
    XmlDocument document;
    if (!XmlLoadBytes(bytes, document)) return;
    const XmlNode root = XmlSelectNode(document.Node(), "root");
    Plix::WidgetManager& manager = *engine.GetWidgetManager();

    std::vector<std::string> names;
    // Elements without a name add nothing and do not count towards kMaxDialogs.
    for (const XmlNode& element : XmlSelectNodes(root, "element[@type='kcdialog']")) {
        std::string name;
        if (XmlReadString(element, "name", name)) names.push_back(name);
        if (names.size() == kMaxDialogs) break;
    }

    Plix::MemoryImage canvas(&engine);
    canvas.Create(32, 32);
    for (const std::string& name : names) {
        // Made without a parent and then added to the manager, so that the mouse events below
        // reach it.
        auto* dialog = new KCDialog(nullptr, &engine);
        dialog->LoadByName(root, name);
        manager.AddChild(dialog);
        ShowTree(*dialog);
        for (int step = 0; step < 8; ++step) {
            UpdateTree(*dialog);
            Plix::Graphics g(&canvas);
            DrawTree(*dialog, g);
            // Points spread over a 1024 by 768 field: step 7 gives 259 and 371.
            const int x = (step * 37) % 1024;
            const int y = (step * 53) % 768;
            manager.HandleMouseMove(x, y);
            // Even steps press with -1, odd steps with 1, so both values are tried on each dialog.
            manager.HandleMouseDown(x, y, step % 2 ? 1 : -1);
            manager.HandleMouseUp(x, y, step % 2 ? 1 : -1);
        }
        dialog->Hide();
        // Eight updates let the hide effect run before the dialog is made invisible and deleted.
        for (int step = 0; step < 8; ++step) UpdateTree(*dialog);
        dialog->SetVisible(false);
        delete dialog;
    }

    // Once every dialog is deleted, no modal level may remain and each registered picture's lock
    // count must be back at 0.
    if (!manager.modalStack.empty() || manager.baseModalWidget) std::abort();
    for (const char* id : {"a", "a00", "a01"}) {
        if (engine.GetTextureRegistry()->Find(id).GetDesc()->GetLockCount() != 0) std::abort();
    }
}

}  // namespace

// The engine is built before the working folder moves to scratch, and the folder is restored
// afterwards; a failed switch aborts rather than reading pictures from the wrong folder.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz_support::ScratchDir& scratch = fuzz_support::Scratch();
    const std::string previousDir = plat::currentDir();
    KCEngine& engine = Engine(scratch);
    if (!plat::setCurrentDir(scratch.File(""))) std::abort();
    Run(std::string(reinterpret_cast<const char*>(data), size), engine);
    plat::setCurrentDir(previousDir);
    return 0;
}
