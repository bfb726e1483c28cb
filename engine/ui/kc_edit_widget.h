#pragma once

#include <memory>
#include <string>

#include "engine/textures/image_handle.h"
#include "engine/textures/kc_texture.h"
#include "engine/ui/kc_candy_widget.h"
#include "engine/xml/xml_node.h"
#include "framework/draw/color.h"
#include "framework/draw/rect.h"

namespace Plix {
class Font;
class Graphics;
class MemoryImage;
}  // namespace Plix

// The engine's one-line text entry (the player's name): a blinking caret, a selection made with Shift, the mouse
// or a double click on a word, word-wise moves with Control, copy, cut and paste through the system clipboard,
// one level of undo, a hard limit of 15 UTF-16 units and an optional shorter maximum. Enter and Escape go to the
// dialog above it. Unlike the other engine widgets it draws in the drawing context's coordinates: its background
// stretched over its rectangle, its text through a cached picture of its own size.
class KCEditWidget : public KCCandyWidget {
public:
    static constexpr int kHardLimit = 15;
    // A paste without a selection goes in only while the text stays within this many units.
    static constexpr int kPasteLimit = 14;
    // The caret flips after this many updates plus one.
    static constexpr int kBlinkPeriod = 40;
    // The text starts this far in from the left edge and is clipped as far in from the right.
    static constexpr int kTextInset = 4;
    // The cached picture is never made larger than this on either side.
    static constexpr int kMaxImageSide = 4096;

    // Text passes, drawn in this order.
    enum Pass { PassShadow = 0, PassStroke = 1, PassNormal = 2, NumPasses = 3 };
    enum Background { BackgroundNormal = 0, BackgroundDisabled = 1 };

    explicit KCEditWidget(KCCandyWidget* parent);
    ~KCEditWidget() override;

    // The common attributes, then hilite_color (hexadecimal ARGB), the "normal", "stroke" and "shadow" textattr
    // elements (color, hcolor, font) and the "normal" and "disabled" background pictures.
    void LoadXml(XmlNode element);

    void Update() override;
    void Draw(Plix::Graphics& g) override;
    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    bool WantsFocus() override { return true; }
    void OnFocusGained() override;
    void OnFocusLost() override;
    void OnChar(char16_t ch) override;
    void OnKeyDown(int key) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void OnMouseButtonDown(int mx, int my, int button, int clickCount) override;
    void OnMouseRelease(int mx, int my) override;
    void OnMouseDrag(int mx, int my) override;
    // Only the two backgrounds are locked while the field is shown; hiding also drops the cached picture.
    void Activate() override;
    void Deactivate() override;
    void ForEachPicture(const std::function<void(ImageHandle&)>& visit) override;

    // One key: a virtual-key code (0 for none) or a character (0 for none). Letters reach the field as characters,
    // editing and moving keys as key codes, and Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+Z as the characters 3, 24, 22, 26.
    void ProcessKey(int key, char16_t ch);
    // Selects the word around the caret.
    void SelectWord();
    // A larger pass or background index is ignored.
    void SetTextAttr(int pass, Plix::Font* font, const Color& color, const Color& highlight);
    void SetImage(int background, const ImageHandle& image, const Rect& source);
    void SetImageAll(const ImageHandle& image);
    // Replaces the text and selects all of it, so that the next typed character replaces it. keepAtStart shows
    // the text from its beginning; otherwise it scrolls to the caret.
    void SetText(const std::u16string& text, bool keepAtStart);
    static bool IsWordChar(char16_t ch);
    // The character boundary nearest to x (the field's own coordinates).
    int CharIndexAt(int x, int y) const;
    // Brings the caret into view, 10 characters at a time with page, else one.
    void ScrollToCaret(bool page);

    const std::u16string& GetText() const { return mText; }
    int GetCaret() const { return mCaret; }
    // -1 without a selection.
    int GetAnchor() const { return mAnchor; }
    int GetScroll() const { return mScroll; }
    bool GetCaretPhase() const { return mCaretPhase; }
    bool HasSelection() const { return mAnchor != -1 && mAnchor != mCaret; }

    // -1: only the hard limit.
    int mMaxLength = -1;
    Color mHiliteFill;

private:
    Plix::Font* NormalFont() const { return mFonts[PassNormal]; }
    // Width of the first count units in the normal font (0 without one).
    int WidthUpTo(int count) const;
    // Whether the normal font can draw the unit (never without a font, never half a surrogate pair).
    bool CanDraw(char16_t ch) const;
    void RemoveSelection();
    // The clipboard's first line, reduced to what the field can draw.
    std::u16string ClipboardLine() const;
    void DrawPasses(Plix::Graphics& g, const std::u16string& shown, const Color* colors);
    void DropImage();
    // What the field shows changed (its text, caret, selection or focus): marked dirty, and its picture made
    // again at the next draw. (Every update marks the widget dirty; that alone leaves the picture as it is.)
    void Changed();

    std::u16string mText;
    Plix::Font* mFonts[NumPasses] = {nullptr, nullptr, nullptr};
    Color mColors[NumPasses];
    Color mHighlightColors[NumPasses];
    KCTexture mBackgrounds[2];
    std::unique_ptr<Plix::MemoryImage> mImage;
    bool mImageValid = false;
    bool mCaretPhase = false;
    bool mWordSelectPending = false;
    int mCaret = 0;
    int mAnchor = -1;
    int mBlinkCounter = 0;
    int mScroll = 0;
    std::u16string mUndoText;
    int mUndoCaret = 0;
    int mUndoAnchor = 0;
    int mLastEditPos = 0;
};
