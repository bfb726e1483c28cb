#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/draw/font.h"
#include "graphics/fonts/active_font_layer.h"

namespace Plix {

class FontData;
class PlixAppBase;

// A font drawn from pictures: the layers of a font description file that match its point size, scale and
// tags, drawn character by character in the order of the characters' drawing orders.
class ImageFont : public Font {
public:
    // The largest scaled character picture of a layer; a larger one is not made (its characters are measured
    // but not drawn). Sizes and scales come from files.
    static constexpr int kMaxScaledImageSide = 16384;
    static constexpr int64_t kMaxScaledImagePixels = int64_t{1} << 24;

    ImageFont(PlixAppBase* app, const std::string& descriptionPath);
    // Shares the description; copies the active layers when they are valid.
    ImageFont(const ImageFont& other);
    ImageFont& operator=(const ImageFont&) = delete;
    ~ImageFont() override;

    int GetStringWidth(const std::u16string& text) const override;
    int GetCharWidth(char16_t ch) const override;
    int GetCharWidthKerned(char16_t ch, char16_t previous) const override;
    void DrawString(Graphics& g, int x, int y, const std::u16string& text, const Color& color,
                    const Rect& clip) override;
    std::unique_ptr<Font> Clone() const override;

    // Selects the layers for the current point size, scale and tags and derives the metrics from them.
    virtual void RebuildActiveLayers();
    // Draws the string with every active layer (clip is the context's business). rects, when given, receives
    // the place of every picture queued; width the advance of the whole string.
    virtual void DrawStringLayered(Graphics& g, int x, int y, const std::u16string& text, const Color& color,
                                   const Rect& clip, std::vector<Rect>* rects, int* width);
    virtual void SetPointSize(int pointSize);
    virtual int GetPointSize() const { return mPointSize; }
    virtual void SetScale(double scale);
    virtual int GetDefaultPointSize() const;
    // Tags compare in any letter case. Add is false when the tag is there already, Remove when it is not.
    virtual bool AddTag(const std::string& tag);
    virtual bool RemoveTag(const std::string& tag);
    virtual bool HasTag(const std::string& tag) const;
    // The text of the description's define of that name, or "".
    virtual std::u16string GetDefineText(const std::u16string& name);
    virtual void PrepareLayers();

    FontData* mFontData = nullptr;
    int mPointSize = 0;
    std::vector<std::string> mTagVector;  // upper case
    bool mActiveListValid = false;
    std::vector<std::unique_ptr<ActiveFontLayer>> mActiveLayerList;
    double mScale = 1.0;

private:
    // The scale of an active layer's pixels.
    double LayerScale(const ActiveFontLayer& layer) const;
};

}  // namespace Plix
