/*
 * Builds a name-to-font table from "font" XML elements. Load walks the elements, LoadFontElement
 * makes a system font through the factory or an image font through the engine, and SetFont stores
 * the result, deleting any font already held under that name.
 */
#include "engine/fonts/kc_font.h"

#include <utility>

#include "engine/xml/xml_access.h"
#include "framework/draw/font.h"
#include "framework/draw/font_factory.h"
#include "graphics/fonts/image_font.h"

KCFont::KCFont(Plix::PlixAppBase* engine, Plix::FontFactory* systemFonts)
    : mEngine(engine), mSystemFonts(systemFonts) {}

KCFont::~KCFont() = default;

bool KCFont::Load(XmlNode root) {
    XmlForEachNode(root, "font", [this](XmlNode element) {
        LoadFontElement(element);
        return true;
    });
    return true;
}

void KCFont::LoadFontElement(XmlNode element) {
    std::string name;
    std::string type;
    std::string face;
    // Name, type and face are all required; lacking any one of them makes no font.
    if (!XmlGetAttrString(element, u"name", name) || !XmlGetAttrString(element, u"type", type) ||
        !XmlGetAttrString(element, u"face", face)) {
        return;
    }
    std::unique_ptr<Plix::Font> font;
    if (type == "System") {
        int size = kDefaultSize;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        XmlGetAttrInt(element, u"size", size);
        XmlGetAttrBool(element, u"bold", bold);
        XmlGetAttrBool(element, u"italic", italic);
        XmlGetAttrBool(element, u"underline", underline);
        // Without a factory the size and style are still read, but no font is made.
        if (mSystemFonts) {
            font = mSystemFonts->MakeSysFont(face, size, 0, bold, italic, underline);
        }
    } else if (type == "Image") {
        float scale = 1.0f;
        XmlGetAttrFloat(element, u"scale", scale);
        auto imageFont = std::make_unique<Plix::ImageFont>(mEngine, face);
        imageFont->SetScale(scale);
        imageFont->PrepareLayers();
        font = std::move(imageFont);
    }
    // An unknown type, or a factory that returns no font, leaves any earlier font of the same name
    // in place.
    if (font) {
        SetFont(name, std::move(font));
    }
}

Plix::Font* KCFont::GetFont(const std::string& name) {
    // A look-up adds no entry: asking for a font that was never loaded leaves the table as it was.
    const auto it = mFonts.find(name);
    return it != mFonts.end() ? it->second.get() : nullptr;
}

// operator[] adds the name if it is absent; assigning the unique_ptr deletes the font it replaces.
void KCFont::SetFont(const std::string& name, std::unique_ptr<Plix::Font> font) { mFonts[name] = std::move(font); }
