#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/textures/image_handle.h"
#include "engine/textures/kc_texture.h"
#include "engine/ui/kc_candy_widget.h"
#include "engine/xml/xml_node.h"
#include "framework/draw/color.h"

namespace Plix {
class Font;
class MemoryImage;
}  // namespace Plix

class KCScrollBar;

// A single-selection list of one-line rows of equal height, rendered into a cached image: a fill behind the
// selected row, a check mark on one row and up to three text passes (shadow, stroke, normal). Its scroll bar is
// the child "scroll" along the right edge; the list follows the bar's position. The owner polls the selection.
// A list without a positive row height lays nothing out: it draws no rows and ignores clicks.
class KCList : public KCCandyWidget {
public:
    static constexpr int kPasses = 3;  // 0 shadow, 1 stroke, 2 normal
    // A list wider or taller than this draws no rows: its cached image would not fit in memory.
    static constexpr int kMaxImageSide = 4096;

    explicit KCList(KCCandyWidget* parent);
    ~KCList() override;

    // line_spacing (the row height), left, sel_color, the common attributes, the child element "scroll", the
    // text passes, the two backgrounds and the check mark.
    void LoadXml(XmlNode element);

    void Update() override;
    void Draw(Plix::Graphics& g) override;
    // Lays the rows out for the height; the scroll bar gets the overflow as its maximum and goes back to the top.
    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    // Selects the row under the pointer (if any); a selected row that is only partly visible scrolls into view.
    void OnMouseButtonDown(int mx, int my, int button, int clickCount) override;
    void Activate() override;
    void Deactivate() override;
    void ForEachPicture(const std::function<void(ImageHandle&)>& visit) override;

    // Pass 0 to 2; another pass is ignored.
    void SetTextAttr(int pass, Plix::Font* font, const Color& color, const Color& disabledColor);
    // The rows are text only: a picture does not change what the list shows.
    void SetImageAll(const ImageHandle& image);
    void AddItem(const std::u16string& text);
    void Clear();
    // The row that shows the check mark, or -1 for none.
    void SetCheckedItem(int row);
    // The selected row, or -1 when it is not one of the rows (an empty list has no selection).
    int GetSelection() const;
    // Selects the row and scrolls it fully into view (a list without a scroll bar only selects).
    void SetSelection(int row);

    KCScrollBar* GetScrollBar() const { return mScrollBar; }
    int GetRowCount() const { return static_cast<int>(mRows.size()); }
    int GetRowHeight() const { return mRowHeight; }
    int GetVisibleRows() const { return mVisibleRows; }
    int GetFirstVisibleRow() const { return mFirstVisibleRow; }
    int GetTextWidth() const { return mTextWidth; }

private:
    bool CanLayOut() const { return mRowHeight > 0; }
    void RenderRows();

    KCScrollBar* mScrollBar = nullptr;  // a child: the widget tree owns it
    Color mSelectionColor;
    int mRowHeight = -1;
    int mFirstVisibleRow = 0;
    int mPreviousFirstVisibleRow = 0;
    int mVisibleRows = 0;
    int mSelection = 0;
    bool mImageValid = false;
    Plix::Font* mFonts[kPasses] = {};
    Color mColors[kPasses];
    Color mDisabledColors[kPasses];
    KCTexture mCheck;
    int mCheckedRow = -1;
    std::unique_ptr<Plix::MemoryImage> mImage;
    std::vector<std::u16string> mRows;
    int mTextWidth = 0;
    int mLeft = 0;
};
