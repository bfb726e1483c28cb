#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/textures/image_handle.h"
#include "engine/ui/kc_candy_widget.h"
#include "engine/xml/xml_node.h"
#include "framework/draw/color.h"

class KCEngine;

namespace Plix {
class ButtonListener;
class Font;
class MemoryImage;
}  // namespace Plix

// The engine's push button: a picture per state (normal, over, down, disabled; an additive "over" lights up over
// the normal picture), a localised caption drawn in up to four text passes (shadow, stroke, normal, gradient)
// with a colour per pass for the normal, hovered and disabled looks, hover and click sounds, the "active" cursor
// while hovered, and notifications to a listener. A click is complete when the button is released with the
// pointer still on it while the application has the input focus.
class KCButton : public KCCandyWidget {
public:
    // Picture layers.
    static constexpr int kLayerNormal = 0;
    static constexpr int kLayerOver = 1;
    static constexpr int kLayerDown = 2;
    static constexpr int kLayerDisabled = 3;
    // Caption passes, drawn in this order.
    static constexpr int kPassShadow = 0;
    static constexpr int kPassStroke = 1;
    static constexpr int kPassNormal = 2;
    static constexpr int kPassGradient = 3;
    static constexpr int kPassCount = 4;
    // A caption image beyond this size in either direction is not made (a hostile size would ask for gigabytes).
    static constexpr int kMaxCaptionSide = 4096;

    // The listener is not owned and may be null (then nothing is told).
    explicit KCButton(KCCandyWidget* parent, intptr_t id = 0, Plix::ButtonListener* listener = nullptr);
    ~KCButton() override;

    // The common attributes, then "label" (a text id), "line_spacing", "justify", "valign", "hoffset", "woffset",
    // "snd_hover", "snd_click", the pictures texture[@id="normal"|"over"|"down"|"disabled"] and the caption
    // passes textattr[@id="shadow"|"stroke"|"normal"|"gradient"] (hexadecimal AARRGGBB "color", "hcolor" and
    // "dcolor", the last two defaulting to the first; "font" a name of the engine's font table). engine: where
    // texts, fonts and pictures are looked up (null: the running engine).
    void LoadXml(XmlNode element, KCEngine* engine);
    void LoadXml(XmlNode element) { LoadXml(element, nullptr); }

    // One caption pass; an index outside 0..3 is ignored.
    void SetTextAttr(int pass, Plix::Font* font, const Color& color, const Color& hoverColor,
                     const Color& disabledColor);
    // The first picture of every state layer shows the image as its only frame.
    void SetImageAll(const ImageHandle& image);
    // The same for one layer; nothing when the layer has no picture.
    void SetImage(const ImageHandle& image, int layer);
    void SetLabel(const std::u16string& label);
    void SetId(intptr_t id) { mId = id; }
    void SetListener(Plix::ButtonListener* listener) { mListener = listener; }

    intptr_t GetId() const { return mId; }
    const std::u16string& GetLabel() const { return mLabel; }
    Plix::ButtonListener* GetListener() const { return mListener; }
    Plix::Font* GetFont(int pass) const;
    // The colours of a pass; opaque black for an index outside 0..3.
    Color GetTextColor(int pass) const;
    Color GetTextHoverColor(int pass) const;
    Color GetTextDisabledColor(int pass) const;
    // The rendered caption, or null while none is made.
    Plix::MemoryImage* GetCaptionImage() const { return mCaptionImage.get(); }

    // Picks the picture of the state: disabled, pressed (held down), hovered (or lit) or normal.
    void Update() override;
    // Resting (not held, hovered or lit) and without a hover animation to rewind once its picture comes.
    bool UpdateIsIdle() const override;
    bool UpdateIgnoresMoves() const override;
    // Lit, an enabled button shows its hovered look without the pointer on it: a button pointed out to the player.
    void SetLit(bool lit)
    {
        mLit = lit;
        WakeUpdate();
    }
    bool IsLit() const { return mLit; }
    void Draw(Plix::Graphics& g) override;
    // A change of state redraws the caption in the colours of the new one.
    void SetDisabled(bool disable) override;
    void Deactivate() override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void OnMouseMove(int mx, int my) override;
    void OnMouseButtonDown(int mx, int my, int button, int clickCount) override;
    void OnMouseButtonUp(int mx, int my, int button, int clickCount) override;

    int mLineSpacing = -1;  // -1: the font's own
    int mJustify = 0;       // 0 centred, 1 right, otherwise left
    int mValign = 0;        // 0 centred, 1 bottom, otherwise top
    int mHOffset = 0;       // the caption's vertical shift
    int mWOffset = 0;       // the caption's horizontal shift
    std::string mHoverSound;
    std::string mClickSound;

private:
    // Draws the caption into the caption image (cleared first).
    void RenderCaption();
    void DrawCaption(Plix::Graphics& g);

    intptr_t mId;
    std::u16string mLabel;
    bool mCaptionValid = false;
    bool mLit = false;
    std::array<Plix::Font*, kPassCount> mFonts{};
    std::array<Color, kPassCount> mColors{};
    std::array<Color, kPassCount> mHoverColors{};
    std::array<Color, kPassCount> mDisabledColors{};
    Plix::ButtonListener* mListener;
    std::unique_ptr<Plix::MemoryImage> mCaptionImage;
};
