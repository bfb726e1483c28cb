/*
 * Shows a scrollable list of text rows, loaded from an XML element with its row height, left
 * margin, selection colour, optional scroll bar child, text passes, backgrounds and check mark.
 * The rows are painted into an off-screen image that is kept between frames. Each change that
 * alters what the rows look like clears mImageValid, and Draw repaints the image only then. Update
 * copies the scroll bar's position into mFirstVisibleRow. Resize recomputes how many rows fit,
 * sets the bar's maximum from the rows that overflow, and sends the bar back to the top. LoadXml
 * ends with a Resize, so the layout uses the final row height and scroll bar.
 */
#include "engine/ui/kc_list.h"

#include <algorithm>
#include <string>

#include "engine/app/dev_settings.h"
#include "engine/app/engine_log.h"
#include "engine/app/kc_engine.h"
#include "engine/fonts/kc_font.h"
#include "engine/textures/texture_registry.h"
#include "engine/ui/kc_button.h"
#include "engine/ui/kc_scroll_bar.h"
#include "engine/ui/text_attr.h"
#include "engine/ui/widget_xml.h"
#include "engine/xml/xml_access.h"
#include "framework/draw/font.h"
#include "framework/draw/graphics.h"
#include "graphics/software/memory_image.h"

namespace {

// A missing button counts as zero height, so the slider's end points still work out when the bar
// lacks an up, down or slider button.
int HeightOf(const KCButton* button)
{
    return button ? static_cast<int>(button->height) : 0;
}

}  // namespace

KCList::KCList(KCCandyWidget* parent) : KCCandyWidget(parent) {}

KCList::~KCList() = default;

void KCList::LoadXml(XmlNode element)
{
    XmlReadUiInt(element, "line_spacing", mRowHeight);
    XmlReadUiInt(element, "left", mLeft);
    XmlReadHexColor(element, "sel_color", mSelectionColor);
    KCCandyWidget::LoadXml(element);
    std::string name;
    XmlReadString(element, "name", name);
    // mRowHeight starts at -1, so a missing line_spacing also lands here; the list then lays out
    // nothing.
    if (!CanLayOut()) {
        LogMessage("list %s: line_spacing must be a positive row height; the list shows no rows", name.c_str());
    }
    if (width > kMaxImageSide || height > kMaxImageSide) {
        LogMessage("list %s: %d x %d is too large to draw; the list shows no rows", name.c_str(),
                   static_cast<int>(width), static_cast<int>(height));
    }
    // The text width without a scroll bar; a bar narrows it below.
    mTextWidth = width - mLeft;

    if (XmlNode node = XmlSelectNode(element, "element[@name='scroll']")) {
        auto* bar = new KCScrollBar(this);
        bar->LoadXml(node);
        AddChild("scroll", bar);
        mScrollBar = bar;
        const int barWidth = bar->width;
        // The bar fills a strip down the right edge: a list 200 wide with a 16-wide bar puts the
        // bar at x 184, and the text gets 184 minus the left margin.
        bar->Resize(width - barWidth, 0, barWidth, height);
        mTextWidth = width - barWidth - mLeft;
        KCButton* up = bar->GetUpButton();
        KCButton* down = bar->GetDownButton();
        if (up) {
            up->Move(0, 0);
        }
        if (down) {
            down->Move(0, height - down->height);
        }
        // The slider's top runs from just below the up button to the point where its bottom meets
        // the down button: for a height of 100, buttons 10 high and a slider 8 high, it runs from
        // y 10 to y 82.
        bar->SetEndPoints(0, HeightOf(up), 0, height - HeightOf(down) - HeightOf(bar->GetSliderButton()));
        bar->SetPosition(0);
    }

    // Pass numbers set the drawing order in RenderRows: shadow first, then stroke, then normal on
    // top.
    const struct {
        const char* id;
        int pass;
    } passes[] = {{"normal", 2}, {"stroke", 1}, {"shadow", 0}};
    KCFont* fonts = gKCEngine ? gKCEngine->GetFonts() : nullptr;
    for (const auto& p : passes) {
        // A pass with no attributes keeps a null font, and RenderRows skips it.
        if (const std::optional<TextAttr> attr = ReadTextAttr(element, p.id, fonts)) {
            SetTextAttr(p.pass, attr->font, attr->color, attr->disabledColor);
        }
    }

    const struct {
        const char* id;
        int layer;
    } backgrounds[] = {{"normal", 0}, {"disabled", 1}};
    for (const auto& b : backgrounds) {
        if (XmlNode node = XmlSelectNode(element, "texture[@id=$id]", {{"id", b.id}})) {
            // Layer 0 is the normal background and layer 1 the disabled one; Update chooses which
            // of them shows.
            AddTexture(b.layer, LoadWidgetTexture(node, width, height));
        }
    }

    if (XmlNode node = XmlSelectNode(element, "texture[@id='check']")) {
        std::string id;
        XmlReadString(node, "texture", id);
        TextureRegistry* registry = gKCEngine ? gKCEngine->GetTextureRegistry() : nullptr;
        if (registry && registry->Has(id)) {
            mCheck.ResetToImage(registry->Find(id));
            mCheck.LockFrames();
            const Rect image = mCheck.mFrames.front().GetRect();
            int u = 0, v = 0;
            XmlReadUiInt(node, "u", u);
            XmlReadUiInt(node, "v", v);
            // By default the check mark uses the rest of the image after u and v: a 32 x 32 image
            // with u 8 and v 0 gives 24 x 32, unless width or height is given.
            int w = image.width - u, h = image.height - v;
            XmlReadUiInt(node, "width", w);
            XmlReadUiInt(node, "height", h);
            mCheck.SetSrcRect(Rect(u, v, w, h));
        } else {
            LogMessage("list %s: check texture \"%s\" is not registered", name.c_str(), id.c_str());
        }
    }

    // Run after the scroll bar exists, so the bar gets its maximum and the visible row count uses
    // the row height loaded above.
    Resize(mBaseRect.x, mBaseRect.y, mBaseRect.width, mBaseRect.height);
}

void KCList::SetTextAttr(int pass, Plix::Font* font, const Color& color, const Color& disabledColor)
{
    if (pass < 0 || pass >= kPasses) {
        return;
    }
    mFonts[pass] = font;
    mColors[pass] = color;
    mDisabledColors[pass] = disabledColor;
    mImageValid = false;
}

void KCList::SetImageAll(const ImageHandle&) {}

// The Resize recomputes the scroll maximum for the new count, and it also sends the bar back to
// the top.
void KCList::AddItem(const std::u16string& text)
{
    mRows.push_back(text);
    Resize(mBaseRect.x, mBaseRect.y, mBaseRect.width, mBaseRect.height);
    mImageValid = false;
}

void KCList::Clear()
{
    mRows.clear();
    Resize(mBaseRect.x, mBaseRect.y, mBaseRect.width, mBaseRect.height);
    mImageValid = false;
}

void KCList::SetCheckedItem(int row)
{
    mCheckedRow = row;
}

// mSelection starts at 0, so a list that has rows has the first row selected until something else
// is chosen.
int KCList::GetSelection() const
{
    return mSelection >= 0 && mSelection < GetRowCount() ? mSelection : -1;
}

// Example: 10 rows, 20 high, in a list 50 high give 3 visible rows and a maximum of 8. Selecting
// row 5 at position 0 exceeds 0 + 3 - 2, so the position becomes 8 + 5 - 10 + 1 = 4. That shows
// rows 4 and 5 in full and row 6 cut off.
void KCList::SetSelection(int row)
{
    mSelection = row;
    if (!mScrollBar) {
        return;
    }
    int position = mScrollBar->GetPosition();
    if (row < position) {
        position = row;
    }
    if (row > position + mVisibleRows - 2) {
        // The row becomes the last one fully visible.
        position = mScrollBar->GetMax() + row - GetRowCount() + 1;
    }
    // Within the bar's range at once: the list takes the position over before the bar's own update holds it.
    mScrollBar->SetPosition(std::clamp(position, 0, std::max(mScrollBar->GetMax(), 0)));
}

void KCList::Resize(int newX, int newY, int newWidth, int newHeight)
{
    // This count includes a cut-off row: a height of 50 with rows 20 high gives 3, and a height of
    // 60 gives 4, the fourth of which starts at the bottom edge.
    mVisibleRows = CanLayOut() ? newHeight / mRowHeight + 1 : 0;
    KCCandyWidget::Resize(newX, newY, newWidth, newHeight);
    if (mScrollBar) {
        int overflow = 0;
        if (CanLayOut()) {
            overflow = GetRowCount() - mVisibleRows;
            if (mRowHeight * mVisibleRows > mBaseRect.height) {
                ++overflow;  // the last visible row is cut off
            }
        }
        mScrollBar->SetMax(std::max(overflow, 0));
        mScrollBar->SetPosition(0);
    }
    // The image has the old size; Draw makes a new one at the new size.
    mImage.reset();
}

void KCList::OnMouseButtonDown(int, int my, int, int)
{
    if (!CanLayOut()) {
        return;
    }
    // A click below the last row selects nothing new and keeps the previous selection.
    const int row = my / mRowHeight + mFirstVisibleRow;
    if (row >= 0 && row < GetRowCount()) {
        mSelection = row;
    }
    // The rows from the top one through the selected one. When their total height exceeds the
    // list, the selected row is cut off and the list scrolls by one row. Example: rows 20 high in
    // a list 50 high, the top row 0, and a click at y 45 selects row 2; 3 × 20 = 60 > 50, so the
    // list scrolls.
    const int rowsDown = mSelection - mFirstVisibleRow + 1;
    if (mScrollBar && rowsDown > 0 && mBaseRect.height < rowsDown * mRowHeight) {
        ++mFirstVisibleRow;
        // The bar moves along with the list, because the next Update reads the first row back from
        // the bar.
        mScrollBar->SetPosition(mScrollBar->GetPosition() + 1);
    }
    mImageValid = false;
}

void KCList::Update()
{
    if (mScrollBar) {
        mFirstVisibleRow = mScrollBar->GetPosition();
        if (mFirstVisibleRow != mPreviousFirstVisibleRow) {
            mImageValid = false;
        }
        mPreviousFirstVisibleRow = mFirstVisibleRow;
    }
    KCTexture* normal = GetTexture(0, 0);
    KCTexture* grey = GetTexture(1, 0);
    // The disabled background replaces the normal one only when the list is disabled and that
    // background has a picture; otherwise the normal background stays.
    const bool greyShows = disabled && grey && !grey->mFrames.empty() && !grey->mFrames.front().IsEmpty();
    if (normal) {
        normal->mVisible = !greyShows;
    }
    if (grey) {
        grey->mVisible = greyShows;
    }
    KCCandyWidget::Update();
}

void KCList::RenderRows()
{
    mImageValid = true;
    mImage->Clear();
    if (mBaseRect.height <= 0) {
        return;
    }
    Plix::Graphics g(mImage.get());
    const int first = std::max(mFirstVisibleRow, 0);
    // Rows are painted from the first visible row downward until the rows run out or y passes the
    // bottom.
    for (int row = first, y = 0; row < GetRowCount() && y < mBaseRect.height; ++row, y += mRowHeight) {
        if (row == mSelection) {
            g.SetColor(mSelectionColor);
            // The fill spans the text area and left margin, stopping at the scroll bar.
            g.FillRect(0, y, mTextWidth + mLeft, mRowHeight);
        }
        if (row == mCheckedRow && !mCheck.mFrames.empty()) {
            const Rect& src = mCheck.mSrcRect;
            // The mark is centred in the row: a mark 12 high in a row 20 high sits at y + 4.
            mCheck.Draw(g, Rect(0, y + (mRowHeight - src.height) / 2, src.width, src.height));
        }
        for (int pass = 0; pass < kPasses; ++pass) {
            Plix::Font* font = mFonts[pass];
            if (!font) {
                continue;
            }
            g.SetFont(font);
            g.SetColor(disabled ? mDisabledColors[pass] : mColors[pass]);
            g.SetClipRect(0, 0, width, height);
            // The text is centred in the row by font height: for a row 20 high, a font 16 high and
            // an ascent of 12, the baseline falls at y + 14.
            g.DrawString(mRows[row], mLeft, y + (mRowHeight - font->GetHeight()) / 2 + font->GetAscent());
        }
    }
}

void KCList::Draw(Plix::Graphics& g)
{
    ApplyOpacity(g);
    // The opacity colour is saved before the base draw and set again before the image is drawn.
    const Color tint = g.GetColor();
    KCCandyWidget::Draw(g);
    // The image is made lazily at the base size, and only when rows can be laid out and the size
    // is within kMaxImageSide.
    if (CanLayOut() && width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide) {
        if (!mImage) {
            mImage = std::make_unique<Plix::MemoryImage>();
            mImage->Create(mBaseRect.width, mBaseRect.height);
            mImageValid = false;
        }
        if (!mImageValid) {
            RenderRows();
        }
        Plix::Matrix3x3 matrix = GetTransform();
        matrix.Translate(static_cast<float>(mContentOffset[0]), static_cast<float>(mContentOffset[1]));
        g.mClipRect = GetBoundsForTransform(matrix);
        g.SetColor(tint);
        g.SetColorizeImages(true);
        // The cached image is drawn through the widget's transform, moved by the content offset
        // and tinted by the saved colour.
        g.DrawImageMatrix(*mImage, matrix, Rect(0, 0, width, height), 0.0f, 0.0f);
    }
    DebugSettings* settings = DebugSettings::Get();
    if (settings && settings->DrawOutlines) {
        g.SetColor(Color(0, 0, 0, tint.alpha));
        g.DrawRect(0, 0, width - 1, height - 1);
    }
}

void KCList::Activate()
{
    KCCandyWidget::Activate();
    // The check mark's frames are locked while the list is active and unlocked in Deactivate,
    // which also drops the image so the next Draw rebuilds it.
    mCheck.LockFrames();
}

void KCList::Deactivate()
{
    KCCandyWidget::Deactivate();
    mCheck.UnlockFrames();
    mImage.reset();
}

void KCList::ForEachPicture(const std::function<void(ImageHandle&)>& visit)
{
    KCCandyWidget::ForEachPicture(visit);
    for (ImageHandle& handle : mCheck.mFrames) {
        visit(handle);
    }
}
