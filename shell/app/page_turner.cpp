/*
 * Animates the turn of a book page and settles which book screen is shown when it ends. Turn
 * records the page, direction and target, tells every book screen a turn starts, brings the page's
 * ancestors and the book's turning sheet to the front, hides the page and shows the target at
 * once. Update, called once per update, adds the engine's frame time to mElapsed, reshapes the
 * page's two halves and moves and fades the sheet. Once the elapsed time reaches kTurnSeconds,
 * EndTurn restores the page, hides sheet and cover and leaves only the target among the book
 * screens. Forget drops a page that leaves the tree.
 */
#include "shell/app/page_turner.h"

#include <cmath>

#include "engine/app/content_names.h"
#include "engine/app/kc_engine.h"
#include "engine/textures/texture_registry.h"
#include "engine/ui/kc_text.h"
#include "engine/ui/widget_parts.h"
#include "shell/app/book_screen.h"
#include "shell/app/screen_table.h"

namespace {

namespace ui = names::ui;

// The book screens, in the order their visibility is set when a turn ends.
constexpr ScreenSlot kBookSlots[] = {ScreenSlot::MainMenu, ScreenSlot::Career, ScreenSlot::Help,
                                     ScreenSlot::HiScores, ScreenSlot::Survival};
// The turning sheet's top edge and how far its left edge stands before the fold.
constexpr int kSheetY = 35;
// Update places the sheet at the fold's x minus this, so its left edge stands 73 pixels left of
// the fold.
constexpr int kSheetOverlap = 73;

// The picture the turning sheet shows in that direction.
const char* SheetPicture(bool backwards)
{
    return backwards ? names::texture::kPagesB : names::texture::kPagesF;
}

// The widget in front within its parent, and so every ancestor within its own, up to the top of the tree.
void BringChainToFront(Plix::Widget* widget)
{
    // Climbs one parent at a time; the cast yields null for a container that is not itself a
    // widget (the tree's root), which ends the loop.
    while (widget && widget->parent) {
        Plix::WidgetContainer* up = widget->parent;
        up->BringChildToFront(widget);
        widget = dynamic_cast<Plix::Widget*>(up);
    }
}

// A page's halves back to their full size, unshifted.
void RestorePage(KCCandyWidget* page)
{
    // Left half at x 0 and right half at x 475, each 475 by 727, so together they span the
    // 950-wide double page again.
    if (KCCandyWidget* left = ChildAs(page, ui::kLeftPage)) {
        left->Resize(0, 0, PageTurner::kHalfPageWidth, PageTurner::kPageHeight);
        left->SetContentOffset(0, 0);
    }
    if (KCCandyWidget* right = ChildAs(page, ui::kRightPage)) {
        right->Resize(PageTurner::kHalfPageWidth, 0, PageTurner::kHalfPageWidth, PageTurner::kPageHeight);
        right->SetContentOffset(0, 0);
    }
}

}  // namespace

PageTurner::PageTurner(KCEngine& engine, const ScreenTable& screens) : mEngine(engine), mScreens(screens) {}

BookScreen* PageTurner::Book(ScreenSlot slot) const
{
    return dynamic_cast<BookScreen*>(mScreens.Get(slot));
}

void PageTurner::Turn(KCCandyWidget* page, bool backwards, std::optional<ScreenSlot> target)
{
    mTarget = target;
    for (const ScreenSlot slot : kBookSlots) {
        if (BookScreen* screen = Book(slot))
            screen->OnPageTurnStart();
    }
    // A turn cut short leaves its page whole.
    if (mTurning && mPage != page)
        RestorePage(mPage);
    mPage = page;
    mElapsed = 0.0f;
    mBackwards = backwards;
    if (!page) {
        // Nothing to turn: the target becomes current at once.
        mTurning = false;
        // With no page, EndTurn still hides every book screen but the target and gives the target
        // its OnTurnInEnd.
        EndTurn();
        return;
    }
    mTurning = true;

    BringChainToFront(page);
    KCCandyWidget* book = page->GetParent();
    if (KCCandyWidget* sheet = ChildAs(book, ui::kFPages)) {
        book->BringChildToFront(sheet);
        const char* picture = SheetPicture(backwards);
        TextureRegistry* registry = mEngine.GetTextureRegistry();
        KCText* sheetText = sheet->AsText();
        // Without the picture in the registry the sheet keeps whatever image it last had.
        if (registry && sheetText && registry->Has(picture))
            sheetText->SetImageAll(registry->Find(picture));
    }
    // Hidden until the first Update, which shows it already cut to the turn's first step rather
    // than at full size.
    page->SetVisible(false);
    if (target) {
        // The target is visible throughout the turn, not only when it ends.
        SetPartVisible(mScreens.Get(*target), true);
        if (BookScreen* screen = Book(*target))
            screen->OnTurnInStart(book);
    }
}

void PageTurner::AddTurnPictures(KCCandyWidget* book, bool backwards, std::vector<ImageHandle>& pictures) const
{
    TextureRegistry* registry = mEngine.GetTextureRegistry();
    // The sheet's picture counts only when the book has a sheet part to show it.
    if (registry && registry->Has(SheetPicture(backwards)) && ChildAs(book, ui::kFPages))
        pictures.push_back(registry->Find(SheetPicture(backwards)));
    if (KCCandyWidget* cover = ChildAs(book, ui::kFCover))
        cover->AddPicturesInTree(pictures, KCCandyWidget::Below::Shown);
}

void PageTurner::Update()
{
    if (!mTurning)
        return;
    KCCandyWidget* page = mPage;
    if (!page) {
        mTurning = false;
        return;
    }
    KCCandyWidget* book = page->GetParent();
    KCCandyWidget* sheet = ChildAs(book, ui::kFPages);
    KCCandyWidget* cover = ChildAs(book, ui::kFCover);
    SetPartVisible(cover, true);
    // The frame time is divided by 1000, so it is taken as milliseconds and mElapsed runs in
    // seconds.
    mElapsed += static_cast<float>(mEngine.mFrameTime) / 1000.0f;
    page->SetVisible(true);
    if (mElapsed >= kTurnSeconds) {
        EndTurn();
        return;
    }

    if (mTarget) {
        if (BookScreen* screen = Book(*mTarget))
            screen->OnTurnInStep(book);
    }
    KCCandyWidget* left = ChildAs(page, ui::kLeftPage);
    KCCandyWidget* right = ChildAs(page, ui::kRightPage);
    const float progress = mElapsed / kTurnSeconds;
    // Rises from 0 at the start to 1 halfway and falls back to 0 at the end; at a quarter of the
    // turn it is 0.5.
    const float alpha = 1.0f - 2.0f * std::fabs(0.5f - progress);
    constexpr int kBookWidth = 2 * kHalfPageWidth;
    int sheetX = 0;
    // Backwards, w grows from 0 to 475: halfway, w is about 237, the left half spans 0 to 237, the
    // right spans 237 to 474 showing content shifted by about -238, and the sheet stands at about
    // 164.
    if (mBackwards) {
        const int w = static_cast<int>(mElapsed * static_cast<float>(kHalfPageWidth) / kTurnSeconds);
        if (left)
            left->Resize(0, 0, w, kPageHeight);
        if (right) {
            right->Resize(w, 0, w, kPageHeight);
            right->SetContentOffset(w - kHalfPageWidth, 0);
        }
        sheetX = w - kSheetOverlap;
    } else {
        const float width = static_cast<float>(kBookWidth);
        // Forwards, w shrinks from 950 to 0 and m is half of what is uncovered: halfway, w is
        // about 475 and m about 237, so the left half spans about 475 to 712 and the right about
        // 712 to 950.
        const int w = static_cast<int>(width - mElapsed * width / kTurnSeconds);
        const int m = (kBookWidth - w) / 2;
        if (left)
            left->Resize(w, 0, m, kPageHeight);
        if (right) {
            right->Resize(w + m, 0, kBookWidth - w - m, kPageHeight);
            right->SetContentOffset(kHalfPageWidth - w - m, 0);
        }
        sheetX = w + m - kSheetOverlap;
    }
    if (sheet) {
        sheet->SetVisible(true);
        sheet->SetAlpha(alpha);
        sheet->Move(sheetX, kSheetY);
    }
    if (cover)
        book->BringChildToFront(cover);
}

void PageTurner::EndTurn()
{
    KCCandyWidget* page = mPage;
    RestorePage(page);
    mTurning = false;
    mPage = nullptr;
    if (KCCandyWidget* book = page ? page->GetParent() : nullptr) {
        SetPartVisible(ChildAs(book, ui::kFPages), false);
        SetPartVisible(ChildAs(book, ui::kFCover), false);
    }
    // The target is copied and cleared before the screens are told, so the turner is idle by the
    // time OnTurnInEnd runs.
    const std::optional<ScreenSlot> target = mTarget;
    mTarget.reset();
    for (const ScreenSlot slot : kBookSlots)
        SetPartVisible(mScreens.Get(slot), target == slot);
    if (target) {
        if (BookScreen* screen = Book(*target))
            screen->OnTurnInEnd();
    }
}

void PageTurner::Forget(const Plix::Widget* widget)
{
    // The turn stops without EndTurn: the page is not restored, the sheet is not hidden and the
    // target gets no OnTurnInEnd.
    if (widget && widget == mPage) {
        mTurning = false;
        mPage = nullptr;
    }
}
