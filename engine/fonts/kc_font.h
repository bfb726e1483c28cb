#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/xml/xml_node.h"

namespace Plix {
class Font;
class FontFactory;
class PlixAppBase;
}  // namespace Plix

// The fonts of cfg/ui.xml by name: system fonts (face, size, style) and image fonts (a font description file
// and a scale). Filled on the start-up loading thread before any widget asks; read on the main thread.
class KCFont {
public:
    // Size of a system font whose element gives none.
    static constexpr int kDefaultSize = 12;

    // engine: the application the fonts belong to (image fonts load their pictures through it). systemFonts:
    // what makes the system fonts; without one none are made, so that a program that draws no text (the
    // headless tools) links neither the system fonts nor the libraries behind them.
    explicit KCFont(Plix::PlixAppBase* engine, Plix::FontFactory* systemFonts = nullptr);
    virtual ~KCFont();
    KCFont(const KCFont&) = delete;
    KCFont& operator=(const KCFont&) = delete;

    // Every "font" child of root: type "System" makes a system font from "face", "size", "bold", "italic"
    // and "underline" through the system fonts' factory (none without one, nor when it opens no font); type
    // "Image" an image font from the description file "face", scaled by "scale" (1) and prepared for drawing.
    // Each element stands alone: an attribute it lacks takes its default, never the previous element's value.
    // An element without "name" or "face", or of another type, makes nothing. A later font of the same name
    // takes the name over. Always true.
    bool Load(XmlNode root);

    // The font of the name, or null; a name never loaded is entered with no font.
    Plix::Font* GetFont(const std::string& name);
    // Stores the font under the name, replacing (and deleting) what was there.
    void SetFont(const std::string& name, std::unique_ptr<Plix::Font> font);

private:
    void LoadFontElement(XmlNode element);

    Plix::PlixAppBase* mEngine;
    Plix::FontFactory* mSystemFonts;
    std::map<std::string, std::unique_ptr<Plix::Font>> mFonts;
};

// The font of the name in the running engine's table (KCFont::GetFont on it); null without an engine.
Plix::Font* GetFont(const std::string& name);
