/*
 * A single-line text field that turns key codes, characters and mouse events into edits of a short
 * UTF-16 string, with a caret, a selection anchor, a horizontal scroll offset and a one-step undo
 * snapshot. ProcessKey is the one path for every keystroke: it edits, then enforces the length
 * limits, clamps caret, anchor and scroll, and decides whether the old text becomes the undo
 * snapshot. Every change that alters what is shown goes through Changed, which invalidates a
 * cached memory picture; Draw rebuilds that picture only when it is invalid or the base size has
 * changed. Background textures lock their frames only while the field is active.
 */
#include "engine/ui/kc_edit_widget.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "engine/app/content_names.h"
#include "engine/app/dev_settings.h"
#include "engine/app/kc_engine.h"
#include "engine/fonts/kc_cursor_manager.h"
#include "engine/fonts/kc_font.h"
#include "engine/ui/text_attr.h"
#include "engine/ui/widget_xml.h"
#include "engine/xml/xml_access.h"
#include "framework/app/plix_app_base.h"
#include "framework/draw/font.h"
#include "framework/draw/graphics.h"
#include "framework/text/string_convert.h"
#include "framework/widgets/widget_manager.h"
#include "graphics/software/memory_image.h"
#include "platform/window/virtual_keys.h"

namespace {

namespace vk = plat::vk;

constexpr char16_t kCtrlC = 3;
constexpr char16_t kCtrlX = 24;
constexpr char16_t kCtrlV = 22;
constexpr char16_t kCtrlZ = 26;

bool IsSurrogate(char16_t ch) { return ch >= 0xD800 && ch <= 0xDFFF; }
bool IsHighSurrogate(char16_t ch) { return ch >= 0xD800 && ch <= 0xDBFF; }

// Cuts the text to at most limit units, never leaving the first half of a pair at the end.
void CutText(std::u16string& text, int limit)
{
    // A negative limit counts as zero, so the text is emptied.
    const std::size_t n = static_cast<std::size_t>(std::max(limit, 0));
    if (text.size() <= n) {
        return;
    }
    // Example: limit 15 on a 16-unit text whose unit 14 is a high surrogate keeps 14 units rather
    // than splitting the pair.
    text.resize(n > 0 && IsHighSurrogate(text[n - 1]) ? n - 1 : n);
}

int Length(const std::u16string& text) { return static_cast<int>(text.size()); }

void SetCursorMode(const char* mode)
{
    // Without an engine or a cursor manager the cursor is left unchanged.
    if (gKCEngine) {
        if (KCCursorManager* cursors = gKCEngine->GetCursorManager()) {
            cursors->SetCursor(mode);
        }
    }
}

}  // namespace

KCEditWidget::KCEditWidget(KCCandyWidget* parent) : KCCandyWidget(parent) {}

KCEditWidget::~KCEditWidget() = default;

// --- loading and set-up ------------------------------------------------------------------------------------------

void KCEditWidget::LoadXml(XmlNode element)
{
    KCCandyWidget::LoadXml(element);
    // Reset first so that a description without hilite_color falls back to the default colour
    // instead of keeping an earlier one.
    mHiliteFill = Color();
    XmlReadHexColor(element, "hilite_color", mHiliteFill);

    static const std::pair<const char*, int> kPasses[] = {
        {"normal", PassNormal}, {"stroke", PassStroke}, {"shadow", PassShadow}};
    KCFont* fonts = gKCEngine ? gKCEngine->GetFonts() : nullptr;
    for (const auto& [id, pass] : kPasses) {
        // A pass with no readable text attribute keeps whatever font and colours it already had.
        if (const std::optional<TextAttr> attr = ReadTextAttr(element, id, fonts)) {
            SetTextAttr(pass, attr->font, attr->color, attr->hoverColor);
        }
    }

    static const std::pair<const char*, int> kBackgrounds[] = {
        {"normal", BackgroundNormal}, {"disabled", BackgroundDisabled}};
    for (const auto& [id, which] : kBackgrounds) {
        XmlNode node = XmlSelectNode(element, "texture[@id=$id]", {{"id", id}});
        if (!node) {
            continue;
        }
        // The texture is sized to the widget's current width and height; it is copied into the
        // background slot and the loaded one is freed at the end of the block.
        if (std::unique_ptr<KCTexture> texture{LoadWidgetTexture(node, width, height)}) {
            mBackgrounds[which] = *texture;
        }
    }
}

void KCEditWidget::SetTextAttr(int pass, Plix::Font* font, const Color& color, const Color& highlight)
{
    // Pass indices outside the three passes are ignored.
    if (pass < 0 || pass >= NumPasses) {
        return;
    }
    mFonts[pass] = font;
    mColors[pass] = color;
    mHighlightColors[pass] = highlight;
    // Fonts and colours feed the cached picture, so it must be redrawn.
    mImageValid = false;
}

void KCEditWidget::SetImage(int background, const ImageHandle& image, const Rect& source)
{
    if (background < 0 || background > BackgroundDisabled) {
        return;
    }
    mBackgrounds[background].SetImageRect(image, source);
    // Activate has already run for a field that is shown, so the new frames are locked here or
    // they would stay unlocked until the next activation.
    if (IsVisibleInTree()) {
        mBackgrounds[background].LockFrames();
    }
}

void KCEditWidget::SetImageAll(const ImageHandle& image)
{
    for (int i = BackgroundNormal; i <= BackgroundDisabled; ++i) {
        mBackgrounds[i].ResetToImage(image);
        if (IsVisibleInTree()) {
            mBackgrounds[i].LockFrames();
        }
    }
}

void KCEditWidget::SetText(const std::u16string& text, bool keepAtStart)
{
    mText = text;
    CutText(mText, kHardLimit);
    // The caret at the end and the anchor at 0 select the whole text, so HasSelection is true
    // whenever the text is not empty.
    mCaret = Length(mText);
    mAnchor = 0;
    if (keepAtStart) {
        mScroll = 0;
    } else {
        ScrollToCaret(true);
    }
    mImageValid = false;
}

// --- measuring ---------------------------------------------------------------------------------------------------

bool KCEditWidget::IsWordChar(char16_t ch)
{
    // ASCII letters, digits and the underscore, plus the units 0x0410 through 0x044F.
    return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || (ch >= u'0' && ch <= u'9') || ch == u'_' ||
           (ch >= 0x0410 && ch <= 0x044F);
}

int KCEditWidget::WidthUpTo(int count) const
{
    Plix::Font* font = NormalFont();
    if (!font || count <= 0) {
        return 0;
    }
    // Counts beyond the text are held to its length, so the result is the width of the whole text
    // at most.
    return font->GetStringWidth(mText.substr(0, static_cast<std::size_t>(std::min(count, Length(mText)))));
}

bool KCEditWidget::CanDraw(char16_t ch) const
{
    // The fonts measure and draw one unit at a time, so half a pair never has a glyph of its own.
    Plix::Font* font = NormalFont();
    return font && !IsSurrogate(ch) && font->GetCharWidth(ch) > 0;
}

int KCEditWidget::CharIndexAt(int x, int) const
{
    // Counted from the first shown character: clicking at the left of scrolled text keeps the view.
    const int length = Length(mText);
    // Without a hit past any midpoint the result is the first shown boundary, never one to the
    // left of the scroll.
    int result = std::min(mScroll, length);
    Plix::Font* font = NormalFont();
    if (!font) {
        // Without a normal font nothing can be measured, and index 0 is returned whatever the
        // scroll.
        return 0;
    }
    // Widths are measured from the start of the text and then shifted by the hidden prefix, so x 0
    // is the first shown character.
    const int before = WidthUpTo(mScroll);
    for (int i = mScroll; i < length; ++i) {
        const int a = WidthUpTo(i) - before;
        const int b = WidthUpTo(i + 1) - before;
        // x must pass a glyph's midpoint plus 5 pixels to land after it; example: a glyph from 0
        // to 10 moves the boundary past it only for x of 10 or more.
        if (x >= (a + b) / 2 + 5) {
            result = i + 1;
        }
    }
    return result;
}

void KCEditWidget::ScrollToCaret(bool page)
{
    // Example with page: caret 3 and scroll 12 step back to scroll 2, then no further, because 3
    // is no longer left of 2.
    const int step = page ? 10 : 1;
    while (mCaret < mScroll) {
        mScroll = std::max(mScroll - step, 0);
        Changed();
    }
    if (!NormalFont()) {
        return;
    }
    const int last = std::max(Length(mText) - 1, 0);
    // Fields narrower than 9 pixels never scroll right; otherwise scroll moves forward while the
    // caret sits within 8 pixels of the right edge, never past the last character.
    while (width >= 9 && WidthUpTo(mCaret) - WidthUpTo(mScroll) >= width - 8) {
        const int next = std::min(mScroll + step, last);
        if (next <= mScroll) {
            break;  // a field narrower than one glyph: the caret cannot be brought further into view
        }
        mScroll = next;
        Changed();
    }
}

void KCEditWidget::SelectWord()
{
    const int length = Length(mText);
    // A caret at or past the end selects nothing and leaves the selection as it was.
    if (mCaret < 0 || mCaret >= length) {
        return;
    }
    mAnchor = mCaret;
    // Example: in "ab cd" with the caret at 1, the anchor walks back to 0, the caret stops at 1
    // because unit 2 is a space, then the step below takes it to 2, selecting "ab".
    while (mAnchor > 0 && IsWordChar(mText[static_cast<std::size_t>(mAnchor) - 1])) {
        --mAnchor;
    }
    while (mCaret + 1 < length && IsWordChar(mText[static_cast<std::size_t>(mCaret) + 1])) {
        ++mCaret;
    }
    if (mCaret < length) {
        ++mCaret;
    }
}

// --- keys --------------------------------------------------------------------------------------------------------

void KCEditWidget::OnKeyDown(int key)
{
    // Letters come as characters.
    if (key < static_cast<int>(vk::VK_A) || key > static_cast<int>(vk::VK_A) + 24) {
        // Other key codes are handled here; the range starting at VK_A is left to OnChar so a
        // letter is not processed twice.
        ProcessKey(key, 0);
    }
    Plix::Widget::OnKeyDown(key);
}

void KCEditWidget::OnChar(char16_t ch) { ProcessKey(0, ch); }

void KCEditWidget::RemoveSelection()
{
    // Callers check HasSelection first; with the anchor at -1 the start would be negative.
    const int start = std::min(mAnchor, mCaret);
    const int end = std::max(mAnchor, mCaret);
    mText.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    mCaret = start;
    mAnchor = -1;
}

std::u16string KCEditWidget::ClipboardLine() const
{
    if (!Plix::gPlixApp) {
        return {};
    }
    const std::u16string clip = Plix::StringToWString(Plix::gPlixApp->GetClipboardText());
    std::u16string line;
    for (char16_t ch : clip) {
        // Only the text before the first line break is kept, so a multi-line clipboard pastes its
        // first line.
        if (ch == u'\r' || ch == u'\n') {
            break;
        }
        // Units the normal font cannot draw, including every surrogate, are dropped silently.
        if (CanDraw(ch)) {
            line += ch;
        }
    }
    return line;
}

void KCEditWidget::ProcessKey(int key, char16_t ch)
{
    // Any key frees the cached picture, so the next draw makes it again.
    DropImage();
    // Shift and Control alone, and a space character, leave the field untouched.
    if (key == static_cast<int>(vk::VK_SHIFT) || key == static_cast<int>(vk::VK_CONTROL) || ch == u' ') {
        return;
    }
    if (key == static_cast<int>(vk::VK_RETURN) || key == static_cast<int>(vk::VK_ESCAPE)) {
        // The dialog that holds the field decides; nothing of the field changes.
        if (Plix::WidgetContainer* up = parent ? parent->parent : nullptr) {
            if (auto* owner = dynamic_cast<Plix::Widget*>(up)) {
                owner->OnKeyDown(key);
            }
        }
        return;
    }

    const bool shift = manager && manager->keyDown[vk::VK_SHIFT];
    const bool control = manager && manager->keyDown[vk::VK_CONTROL];
    bool clearSelection = !shift;
    // Shift with no selection plants the anchor at the caret before it moves, so the move extends
    // a selection from there.
    if (shift && mAnchor == -1) {
        mAnchor = mCaret;
    }
    // Captured before any edit; it becomes the undo snapshot only when changed is set below.
    std::u16string oldText = mText;
    const int oldCaret = mCaret;
    const int oldAnchor = mAnchor;
    bool changed = false;
    const int length = Length(mText);

    if ((ch == kCtrlC || ch == kCtrlX) && HasSelection()) {
        const int start = std::min(mAnchor, mCaret);
        const int end = std::max(mAnchor, mCaret);
        if (Plix::gPlixApp) {
            Plix::gPlixApp->CopyToClipboard(Plix::WStringToString(
                mText.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start))));
        }
        if (ch == kCtrlC) {
            // Copying keeps the selection highlighted.
            clearSelection = false;
        } else {
            RemoveSelection();
            changed = true;
        }
    } else if (ch == kCtrlC || ch == kCtrlX) {
        // Nothing selected: nothing to copy.
    } else if (ch == kCtrlV) {
        const std::u16string paste = ClipboardLine();
        // Replacing a selection skips the paste limit here; the hard limit cut after the edit
        // still applies.
        if (HasSelection()) {
            RemoveSelection();
            mText.insert(static_cast<std::size_t>(mCaret), paste);
            mCaret += Length(paste);
            changed = true;
        } else if (length + Length(paste) <= kPasteLimit) {
            mText.insert(static_cast<std::size_t>(mCaret), paste);
            mCaret += Length(paste);
            changed = true;
        }
    } else if (ch == kCtrlZ) {
        // Undo swaps the current and saved states, so a second Ctrl+Z redoes the edit.
        std::swap(mText, mUndoText);
        std::swap(mCaret, mUndoCaret);
        std::swap(mAnchor, mUndoAnchor);
        // Ends the current run of typing, so the next run is judged afresh for a new snapshot.
        mLastEditPos = -1;
        clearSelection = false;
    } else if (key == static_cast<int>(vk::VK_BACK)) {
        if (length > 0) {
            if (HasSelection()) {
                RemoveSelection();
                changed = true;
            } else if (mCaret > 0) {
                mText.erase(static_cast<std::size_t>(mCaret) - 1, 1);
                // Backspaces at successive positions form one run: each sets mLastEditPos one
                // before the new caret, so the next one counts as a change only if the caret has
                // moved elsewhere, and one undo restores the text from before the run.
                changed = mCaret != mLastEditPos + 1;
                --mCaret;
                mAnchor = -1;
                mLastEditPos = mCaret - 1;
            }
        }
    } else if (key == static_cast<int>(vk::VK_DELETE)) {
        if (length > 0) {
            if (HasSelection()) {
                RemoveSelection();
                changed = true;
            } else {
                if (mCaret < length) {
                    mText.erase(static_cast<std::size_t>(mCaret), 1);
                }
                // Deletes at the same caret position form one run, as backspaces do.
                changed = mCaret != mLastEditPos;
                mLastEditPos = mCaret;
            }
        }
    } else if (key == static_cast<int>(vk::VK_END)) {
        mCaret = length;
    } else if (key == static_cast<int>(vk::VK_HOME)) {
        mCaret = 0;
    } else if (key == static_cast<int>(vk::VK_LEFT)) {
        if (control) {
            while (mCaret > 0 && !IsWordChar(mText[static_cast<std::size_t>(mCaret) - 1])) {
                --mCaret;
            }
            while (mCaret > 0 && IsWordChar(mText[static_cast<std::size_t>(mCaret) - 1])) {
                --mCaret;
            }
        } else if (shift || !HasSelection()) {
            // May reach -1 at the start of the text; the clamp after the edit brings it back to 0.
            --mCaret;
        } else {
            // Without Shift, Left collapses a selection to its start.
            mCaret = std::min(mAnchor, mCaret);
        }
    } else if (key == static_cast<int>(vk::VK_RIGHT)) {
        // Example: in "ab cd" with the caret at 0, the word loop stops at 1, the gap loop stops at
        // 2, and the step below lands on 3, the start of "cd".
        if (control) {
            while (mCaret + 1 < length && IsWordChar(mText[static_cast<std::size_t>(mCaret) + 1])) {
                ++mCaret;
            }
            while (mCaret + 1 < length && !IsWordChar(mText[static_cast<std::size_t>(mCaret) + 1])) {
                ++mCaret;
            }
        }
        if (shift || !HasSelection()) {
            ++mCaret;
        } else {
            // Without Shift, Right collapses a selection to its end.
            mCaret = std::max(mAnchor, mCaret);
        }
    } else if (ch != 0 && ch >= 32 && (ch <= 127 || (Plix::gPlixApp && Plix::gPlixApp->mWideCharInput)) &&
               CanDraw(ch)) {
        bool entered = false;
        if (HasSelection()) {
            RemoveSelection();
            mText.insert(static_cast<std::size_t>(mCaret), 1, ch);
            changed = true;
            entered = true;
        } else if (length < kHardLimit) {
            mText.insert(static_cast<std::size_t>(mCaret), 1, ch);
            // Typing at successive positions forms one run and shares one undo snapshot, as
            // backspaces do.
            changed = mCaret != mLastEditPos + 1;
            mLastEditPos = mCaret;
            entered = true;
        }
        if (entered) {
            // A character refused at the limit leaves the caret where it was.
            ++mCaret;
            mAnchor = -1;
            ScrollToCaret(false);
        }
    } else {
        // Any other key keeps the selection even without Shift.
        clearSelection = false;  // not entered: the selection stays
    }

    // The limits first: the caret, the anchor and the scroll are then held to the text that remains.
    if (mMaxLength != -1) {
        CutText(mText, mMaxLength);
    }
    CutText(mText, kHardLimit);
    const int newLength = Length(mText);
    // Every branch above may have left the caret outside the text or the text longer than allowed;
    // this restores 0 <= caret <= length.
    mCaret = std::clamp(mCaret, 0, newLength);
    if (mAnchor > newLength) {
        mAnchor = newLength;
    }
    mScroll = std::clamp(mScroll, 0, newLength);
    if (mCaret != oldCaret) {
        // Restarting the blink shows the caret at once wherever it moved.
        mBlinkCounter = 0;
        mCaretPhase = true;
    }
    ScrollToCaret(true);
    // A selection of zero width is stored as no selection.
    if (clearSelection || mAnchor == mCaret) {
        mAnchor = -1;
    }
    if (changed) {
        mUndoText = std::move(oldText);
        mUndoCaret = oldCaret;
        mUndoAnchor = oldAnchor;
    }
    Changed();
}

// --- mouse and focus ---------------------------------------------------------------------------------------------

void KCEditWidget::OnMouseEnter()
{
    KCCandyWidget::OnMouseEnter();
    SetCursorMode(names::cursor::kText);
}

void KCEditWidget::OnMouseLeave()
{
    KCCandyWidget::OnMouseLeave();
    SetCursorMode(names::cursor::kNormal);
}

void KCEditWidget::OnMouseButtonDown(int mx, int my, int, int clickCount)
{
    // A press starts a fresh caret; a drag from here plants the anchor.
    mAnchor = -1;
    mCaret = CharIndexAt(mx, my);
    if (clickCount > 1) {
        // The word is selected now and again at release, where the pending flag makes the release
        // repeat it at the release point.
        mWordSelectPending = true;
        SelectWord();
    }
    Changed();
    ScrollToCaret(false);
}

void KCEditWidget::OnMouseRelease(int mx, int my)
{
    // A release comes relative to the field's place in its parent; the field measures from its own origin.
    if (parent) {
        // Subtracts the parent's absolute position, then measures from there like the press and
        // drag handlers.
        const Plix::Point origin = parent->GetAbsolutePosition();
        mx -= origin.x;
        my -= origin.y;
    }
    if (mAnchor == mCaret) {
        mAnchor = -1;
    }
    if (mWordSelectPending) {
        mAnchor = -1;
        mCaret = CharIndexAt(mx, my);
        mWordSelectPending = false;
        SelectWord();
    }
    Changed();
}

void KCEditWidget::OnMouseDrag(int mx, int my)
{
    // The first drag step after a press plants the anchor where the press put the caret.
    if (mAnchor == -1) {
        mAnchor = mCaret;
    }
    mCaret = CharIndexAt(mx, my);
    Changed();
    ScrollToCaret(false);
}

void KCEditWidget::OnFocusGained()
{
    Plix::Widget::OnFocusGained();
    // A newly focused field shows its caret at once and starts a full blink period.
    mCaretPhase = true;
    mBlinkCounter = 0;
    Changed();
}

void KCEditWidget::OnFocusLost()
{
    Plix::Widget::OnFocusLost();
    // The caret is hidden while the field has no focus.
    mCaretPhase = false;
    Changed();
}

// --- life cycle --------------------------------------------------------------------------------------------------

void KCEditWidget::Activate()
{
    // Locks both background textures while the field is shown; Deactivate releases them.
    for (KCTexture& background : mBackgrounds) {
        background.LockFrames();
    }
}

void KCEditWidget::Deactivate()
{
    for (KCTexture& background : mBackgrounds) {
        background.UnlockFrames();
    }
    // The cached picture is freed while the field is hidden and rebuilt by the next draw.
    DropImage();
}

void KCEditWidget::ForEachPicture(const std::function<void(ImageHandle&)>& visit)
{
    // The widget's own pictures come first, then every frame of both backgrounds.
    KCCandyWidget::ForEachPicture(visit);
    for (KCTexture& background : mBackgrounds) {
        for (ImageHandle& handle : background.mFrames) {
            visit(handle);
        }
    }
}

void KCEditWidget::DropImage()
{
    mImage.reset();
    mImageValid = false;
}

void KCEditWidget::Changed()
{
    MarkDirty();
    mImageValid = false;
}

void KCEditWidget::Resize(int newX, int newY, int newWidth, int newHeight)
{
    KCCandyWidget::Resize(newX, newY, newWidth, newHeight);
    // Discards the picture made at the old size; the scroll is then checked against the new width.
    DropImage();
    ScrollToCaret(false);
}

void KCEditWidget::Update()
{
    KCCandyWidget::Update();
    // Only a focused field blinks; otherwise its caret phase stays as focus loss left it.
    if (!hasFocus) {
        return;
    }
    // The counter must exceed kBlinkPeriod, so the phase flips on every 41st update.
    if (++mBlinkCounter > kBlinkPeriod) {
        Changed();
        mBlinkCounter = 0;
        mCaretPhase = !mCaretPhase;
    }
}

// --- drawing -----------------------------------------------------------------------------------------------------

void KCEditWidget::DrawPasses(Plix::Graphics& g, const std::u16string& shown, const Color* colors)
{
    // Each pass is centred vertically on the base height; example: height 30, font height 20 and
    // ascent 16 put the baseline at 21.
    const int h = mBaseRect.height;
    for (int pass = 0; pass < NumPasses; ++pass) {
        Plix::Font* font = mFonts[pass];
        // A pass without a font is skipped, so a field may draw with only its normal pass.
        if (!font) {
            continue;
        }
        g.SetFont(font);
        g.SetColor(colors[pass]);
        g.DrawString(shown, kTextInset, (h - font->GetHeight()) / 2 + font->GetAscent());
    }
}

void KCEditWidget::Draw(Plix::Graphics& g)
{
    ApplyOpacity(g);
    const Color opacity = g.GetColor();
    KCTexture& disabledBackground = mBackgrounds[BackgroundDisabled];
    // The disabled background is used only when the field is disabled and that background has a
    // first frame with a loaded image; otherwise the normal one is drawn.
    const bool useDisabled =
        disabled && !disabledBackground.mFrames.empty() && disabledBackground.mFrames.front().GetImage();
    mBackgrounds[useDisabled ? BackgroundDisabled : BackgroundNormal].Draw(g, Rect(0, 0, width, height));

    const int w = mBaseRect.width;
    const int h = mBaseRect.height;
    // No picture is drawn at a zero base size or one larger than kMaxImageSide; the background is
    // drawn either way.
    if (w > 0 && h > 0 && w <= kMaxImageSide && h <= kMaxImageSide) {
        // A new picture is made only when the base size changed, and it must then be drawn.
        if (!mImage || mImage->width != w || mImage->height != h) {
            mImage = std::make_unique<Plix::MemoryImage>();
            mImage->Create(w, h);
            mImageValid = false;
        }
        if (!mImageValid) {
            mImageValid = true;
            mImage->Clear();
            // The hidden prefix is cut off, so the text is drawn starting at the first shown
            // character.
            const std::u16string shown = mText.substr(static_cast<std::size_t>(std::min(mScroll, Length(mText))));
            {
                Plix::Graphics layer(mImage.get());
                layer.SetClipRect(kTextInset, 0, w - 2 * kTextInset, h);
                DrawPasses(layer, shown, mColors);
            }
            if (Plix::Font* font = NormalFont()) {
                Plix::Graphics layer(mImage.get());
                // Offsets are relative to the first shown character. In the caret's on phase the
                // span runs from c to c + 2, a 2-pixel caret; in the off phase both ends sit at c
                // + 2 and the span is empty. With a selection the span runs from the anchor to the
                // caret, shrinking by 2 pixels while the caret is off.
                const int c = WidthUpTo(mCaret) - WidthUpTo(mScroll);
                int caretEnd = mCaretPhase ? c : c + 2;
                int otherEnd = HasSelection() ? WidthUpTo(mAnchor) - WidthUpTo(mScroll) : c + 2;
                const int limit = std::max(w - 2 * kTextInset, 0);
                caretEnd = std::clamp(caretEnd, 0, limit);
                otherEnd = std::clamp(otherEnd, 0, limit);
                layer.SetClipRect(std::min(caretEnd, otherEnd) + kTextInset, (h - font->GetHeight()) / 2,
                                  std::abs(caretEnd - otherEnd), font->GetHeight());
                // The fill and highlight colours show only with focus; without it the span is
                // redrawn in the normal colours.
                if (hasFocus) {
                    layer.SetColor(mHiliteFill);
                    layer.FillRect(layer.mClipRect);
                    DrawPasses(layer, shown, mHighlightColors);
                } else {
                    DrawPasses(layer, shown, mColors);
                }
            }
        }
        g.SetColor(opacity);
        // The picture is made at the base size and stretched over the widget's current rectangle.
        g.DrawImageStretched(*mImage, Rect(0, 0, width, height), Rect(0, 0, w, h));
    }

    const DebugSettings* dev = DebugSettings::Get();
    // With the developer outline setting on, a black frame is drawn at the current opacity.
    if (dev && dev->DrawOutlines) {
        g.SetColor(Color(0, 0, 0, opacity.alpha));
        g.DrawRect(0, 0, width - 1, height - 1);
    }
}
