#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/textures/image_handle.h"
#include "engine/ui/kc_candy_widget.h"
#include "framework/draw/color.h"
#include "framework/draw/rect.h"

class KCEngine;

namespace Plix {
class Font;
class Image;
class MemoryImage;
}  // namespace Plix

// A localised text whose %name% markers are filled from the engine's text variables and kept current: when a
// variable it uses changes, the text is rebuilt and its effect receives "onchange". The text is word-wrapped
// into the widget's rectangle in up to four passes (shadow, stroke, normal, gradient), cached in an image and
// drawn through the screen transform. A visible length reveals it character by character. Layer 0 is the
// background while enabled, layer 1 while disabled; an override image replaces the whole widget.
class KCText : public KCCandyWidget {
public:
    enum Pass : int { kPassShadow = 0, kPassStroke = 1, kPassNormal = 2, kPassGradient = 3, kPassCount = 4 };
    static constexpr std::size_t kMaxLabel = 127;

    // Reaches the text variables through the running engine.
    explicit KCText(KCCandyWidget* parent);
    ~KCText() override;

    // The common attributes, then label (a localised text id), line_spacing, justify, fps, valign, hoffset,
    // woffset, oneshot, the textattr element of each pass and the "normal" and "disabled" backgrounds.
    void LoadXml(XmlNode element);

    // Expands the text while visible in the tree, then the backgrounds, then the base update (the effect).
    void Update() override;
    // Hidden, its text is not expanded; enabled, its backgrounds do not depend on the pictures' frames.
    bool UpdateIsIdle() const override;
    // Its pictures' frames run while the rest of the update changes nothing (whether enabled or not: the coasting
    // update sets the backgrounds too).
    bool UpdateCoasts() const override;
    void CoastUpdate() override;
    // Hidden itself, a coasting step sets the backgrounds and runs the frames: the backgrounds come out the same
    // however many steps ran, as long as it is enabled or disabled as it was (a change pays first).
    void PayCoastSteps(uint32_t steps, int frameMs) override;
    void Draw(Plix::Graphics& g) override;
    void SetDisabled(bool disable) override;
    // The base, then the cached image goes.
    void Deactivate() override;
    KCText* AsText() override { return this; }

    // Shown, expands the text as its next update will, so that a frame drawn before that update (a day's first,
    // drawn behind its load screen) makes the image that update's draw keeps. The update still expands it and
    // tells the effect of the change.
    void ExpandAhead();
    // Shown or not, expands the text and makes its image now, so that the first draw of a screen about to come
    // (a day's end screens, made while its last guests leave) finds it made. As with ExpandAhead, the update still
    // expands it, keeps the image when the text came out the same, and tells the effect.
    void MakeImageAhead();
    // The source text, markers included; rebuilt on the next update while visible. An empty text blanks the
    // widget at once.
    void SetText(const std::u16string& text);
    // A pass beyond the gradient pass is ignored. A null font leaves the pass out.
    void SetTextAttr(int pass, Plix::Font* font, const Color& color, const Color& disabledColor);
    // How many characters of the expanded text are drawn; every visible update resets it to the whole text
    // before the effect runs. Held to 0..length when drawn.
    void SetVisibleLength(int length);
    int GetVisibleLength() const { return mVisibleLength; }
    // Not owned; null: the text draws itself again.
    void SetOverrideImage(Plix::Image* image) { mOverrideImage = image; }
    // The first picture of layer 0 and of layer 1 take the image as their only frame.
    void SetImageAll(const ImageHandle& handle);
    // which 0: the first picture of layer 0, 1: of layer 1; other values and missing layers do nothing.
    void SetImage(int which, const ImageHandle& handle, const Rect& sourceRect);

    const std::u16string& GetText() const { return mSourceText; }
    // The text as shown: the source with every marker replaced.
    const std::u16string& GetExpandedText() const { return mExpandedText; }
    int GetJustify() const { return mJustify; }
    int GetVAlign() const { return mVAlign; }
    int GetLineSpacing() const { return mLineSpacing; }
    int GetFps() const { return mFps; }
    bool GetOneShot() const { return mOneShot; }
    Plix::Font* GetPassFont(int pass) const { return pass >= 0 && pass < kPassCount ? mFonts[pass] : nullptr; }
    Color GetPassColor(int pass) const { return pass >= 0 && pass < kPassCount ? mColors[pass] : Color(); }
    Color GetPassDisabledColor(int pass) const
    {
        return pass >= 0 && pass < kPassCount ? mDisabledColors[pass] : Color();
    }

protected:
    // Lays the first count characters of the expanded text out into the cleared image, pass by pass.
    virtual void RenderImage(Plix::MemoryImage& image, int count);

private:
    // Rebuilds the expanded text and the variable cache from the source.
    void Expand();
    // The source with every marker replaced; used (if given) gets the variables read.
    std::u16string ExpandSource(std::map<std::string, std::u16string>* used);
    void SetExpandedText(std::u16string expanded);
    // Whether a variable the text uses changed since the last expansion.
    bool VariablesChanged();
    // The update would neither expand the text nor tell its effect of a change.
    bool ExpansionRests() const;
    void UpdateBackgrounds();
    // The cached image of the first count characters, made anew when the size, the text or the count changed.
    // False when there is nothing to draw.
    bool MakeImage(int count);

    KCEngine* mEngine;
    std::u16string mSourceText;
    bool mImageValid = false;
    bool mExpansionValid = false;
    std::map<std::string, std::u16string> mVarCache;
    int mJustify = -1;
    int mVAlign = -1;
    int mLineSpacing = -1;
    int mHOffset = 0;
    int mWOffset = 0;
    std::u16string mExpandedText;
    Plix::Font* mFonts[kPassCount] = {};
    Color mColors[kPassCount];
    Color mDisabledColors[kPassCount];
    int mFps = 0;
    bool mOneShot = false;
    int mVisibleLength = 0;
    int mRenderedLength = -1;  // the visible length the cached image shows
    std::unique_ptr<Plix::MemoryImage> mImage;
    // The part of the image that holds ink (Plix::InkBox), found as it is made.
    Rect mInk;
    Plix::Image* mOverrideImage = nullptr;
};
