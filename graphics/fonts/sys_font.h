#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "framework/draw/font.h"
#include "framework/draw/point.h"

namespace Plix {

class GlyphCache;
class MemoryImage;
class PlixAppBase;

// A font of the system, found by face name, weight and slant among the installed fonts. Widths are the sums of
// the characters' advances (no kerning); text is drawn as coverage in the text colour through the drawing
// context's ordinary image blit, so it reaches every kind of destination and takes the context's translation,
// clip, tint and draw mode.
class SysFont : public Font {
public:
    // Size in points at 96 dots per inch.
    SysFont(const std::string& face, int pointSize, bool bold = false, bool italic = false, bool underline = false);
    // The application's own fonts. A character set other than the Western ones (the usual GDI numbers: 128
    // Japanese, 204 Cyrillic, ...) asks for a face that writes its language when the named face does not.
    // Layouts are made at 96 dots per inch whatever the screen reports, so the same text takes the same room
    // everywhere.
    SysFont(PlixAppBase* app, const std::string& face, int pointSize, int charSet, bool bold, bool italic,
            bool underline);
    ~SysFont() override;

    int GetStringWidth(const std::u16string& text) const override;
    void DrawString(Graphics& g, int x, int y, const std::u16string& text, const Color& color,
                    const Rect& clip) override;
    std::unique_ptr<Font> Clone() const override;

    // The em height in pixels that the point size gives.
    static int PixelSize(int pointSize);
    // The language a character set stands for (empty for the Western, symbol and unknown sets).
    static std::string CharSetLanguage(int charSet);
    // The family fontconfig matched (empty when no system font could be opened: the font then measures 0 and
    // draws nothing).
    std::string GetFaceName() const;
    int GetPixelSize() const { return mPixelSize; }

    PlixAppBase* mApp = nullptr;
    // Set only by whoever reads them from a font entry; both are off after construction and in a clone.
    bool mDropShadow = false;
    bool mSimulateBold = false;

private:
    // A drawn line kept for the next draw of the same text in the same colour: text is mostly redrawn unchanged.
    struct Line {
        std::u16string text;
        uint32_t rgb = 0;
        bool shadow = false;
        bool bold = false;
        std::unique_ptr<MemoryImage> image;  // the ink of the line; null when it has none
        Point offset;                        // of the picture from the line cell's top left
    };
    static constexpr size_t kKeptLines = 16;

    void Create(PlixAppBase* app, const std::string& face, int pointSize, int charSet, bool bold, bool italic,
                bool underline);
    // The line's picture cut to its ink, and where it lies in the line cell; null when nothing is drawn.
    std::unique_ptr<MemoryImage> RenderLine(const std::u16string& text, uint32_t rgb, int width, Point& offset);

    std::string mFaceRequest;
    int mPointSize = 0;
    int mCharSet = 0;
    int mPixelSize = 0;
    bool mBold = false;
    bool mItalic = false;
    bool mUnderline = false;
    std::shared_ptr<GlyphCache> mGlyphs;
    std::list<Line> mLines;  // most recently drawn first
};

}  // namespace Plix
