#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/kc_dialog.h"
#include "shell/app/book_screen.h"
#include "shell/app/screen_links.h"

class KCButton;

// The help book (ui.xml "help"): pages (every element whose name holds "page_", in the order they are built),
// turned with the previous and next buttons by the page turn. Closing it goes back to the menu page, or during a
// level back to the pause menu.
class KCBoard_Help : public KCDialog, public BookScreen {
public:
    KCBoard_Help(const ScreenLinks& links, XmlNode uiRoot);

    // Turns to page n (from 0), then sets the page buttons: previous disabled on the first page, next on the last,
    // both without pages or outside them.
    void ShowPage(int n);
    int GetPageCount() const { return static_cast<int>(mPages.size()); }
    int GetCurrentPage() const { return mCurrentPage; }

    // In front with the focus, on the first page; opened from the menu (outside a level) with the other pages put
    // away.
    void OnShow() override;
    // The focus goes to the board.
    void OnHide() override;
    void OnButton(intptr_t id) override;
    // Recognises the buttons and collects the pages as the dialog is built.
    void AddChild(const std::string& name, KCCandyWidget* child) override;
    using KCDialog::AddChild;
    // A part leaving the tree is forgotten.
    void RemoveChild(Plix::Widget* widget) override;

    // Its first page, which its show turns in.
    void AddShowPictures(std::vector<ImageHandle>& pictures) override;
    // The page buttons hide as a turn into the book starts, and show again (their frames reset) as it ends.
    void OnTurnInStart(KCCandyWidget* book) override;
    void OnTurnInEnd() override;

private:
    // Every page invisible.
    void HidePages();
    ScreenLinks mLinks;
    KCButton* mPrevButton = nullptr;
    KCButton* mNextButton = nullptr;
    KCButton* mCloseButton = nullptr;
    std::vector<KCCandyWidget*> mPages;
    int mCurrentPage = -1;
    // The direction of the next turn.
    bool mBackwards = false;
};
