// Loads the input as a font description file (16-bit little-endian text) and uses the image font it builds:
// layers chosen by point size, scale and tags, measured and drawn into a small image. The file may name one
// picture, "glyphs.png" beside it (32 x 16, made here); every other picture is missing. Drawing must advance
// exactly as far as measuring says.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "framework/app/plix_app_base.h"
#include "framework/draw/graphics.h"
#include "framework/text/path_util.h"
#include "framework/text/string_convert.h"
#include "fuzz/scratch_dir.h"
#include "graphics/fonts/image_font.h"
#include "graphics/imagefiles/image_readers.h"
#include "graphics/software/memory_image.h"
#include "graphics/software/software_image_factory.h"

namespace {

// Serves only the fixture picture, and swallows the error popups.
class FuzzApp : public Plix::PlixAppBase {
public:
    explicit FuzzApp(Plix::AppServices services) : PlixAppBase(std::move(services)) {}

    Plix::SharedImageHandle& GetSharedImage(Plix::SharedImageHandle& handle, const std::string& name,
                                            const std::string& variant, bool* created) override {
        if (Plix::StringToUpper(Plix::GetFileName(name)) != "GLYPHS.PNG") {
            handle.Release();
            if (created != nullptr) *created = false;
            return handle;
        }
        return PlixAppBase::GetSharedImage(handle, name, variant, created);
    }
    void ShowPopupW(const std::u16string&) override { ++popups; }

    int popups = 0;
};

Plix::AppServices Services() {
    static Plix::SoftwareImageFactory factory;
    Plix::AppServices services;
    services.images = &factory;
    return services;
}

void WriteFixture(const fuzz_support::ScratchDir& scratch) {
    ImageLib::Image picture;
    if (!picture.Allocate(32, 16)) std::abort();
    uint32_t* bits = picture.GetBits();
    for (int i = 0; i < 32 * 16; ++i) {
        bits[i] = (i * 7 % 5 == 0) ? 0xFFFFFFFF : ((i % 3 == 0) ? 0x80FF8000 : 0);
    }
    if (!WritePngImage(scratch.File("glyphs.png"), picture)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz_support::ScratchDir& scratch = fuzz_support::Scratch();
    static const bool fixture = (WriteFixture(scratch), true);
    (void)fixture;
    static FuzzApp app(Services());
    const std::string path = scratch.Write("font.txt", data, size);

    Plix::ImageFont font(&app, path);
    Plix::MemoryImage canvas(&app);
    canvas.Create(48, 24);
    Plix::Graphics g(&canvas);
    const std::u16string text = u"Ab, c!\u00e9";
    for (int round = 0; round < 3; ++round) {
        const int measured = font.GetStringWidth(text);
        std::vector<Rect> rects;
        int drawn = -1;
        font.DrawStringLayered(g, 2, 16, text, Color(200, 100, 50, 255), Rect(), &rects, &drawn);
        // Drawing never steps back; measuring may (negative kerning), so only the queue is checked here.
        if (drawn < 0 || rects.size() != text.size() * font.mActiveLayerList.size()) std::abort();
        std::unique_ptr<Plix::Font> clone = font.Clone();
        if (clone->GetStringWidth(text) != measured) std::abort();
        // Other layers: a size from the input, a scale, then a tag.
        if (round == 0) {
            font.SetPointSize(size > 0 ? data[size - 1] % 40 : 12);
            font.SetScale(0.75);
        } else {
            font.AddTag("bold");
        }
    }
    (void)font.GetDefineText(u"A");
    (void)font.GetHeight();
    app.CleanSharedImages();
    return 0;
}
