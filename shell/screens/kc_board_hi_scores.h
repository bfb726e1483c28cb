#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/kc_dialog.h"
#include "shell/app/book_screen.h"
#include "shell/app/screen_links.h"

class KCButton;

// The high scores (ui.xml "hiscores"): the career table on the left page, the survival table on the right, 14
// rows each, filled from the save file whenever the screen shows. The rows of the current profile's name are the
// only enabled ones, so they stand out. Row widgets are found by name: "line0<r>"/"score0<r>" (career) and
// "line1<r>"/"score1<r>" (survival), r = 0..13 without padding. Shown after a survival game whose score did not
// enter the table, the right page tells that score under the table ("own_score").
class KCBoard_HiScores : public KCDialog, public BookScreen {
public:
    KCBoard_HiScores(const ScreenLinks& links, XmlNode uiRoot);

    // The next showing follows a survival game of that score, entered at that row (past the table when it did
    // not enter): a score that did not enter shows under the table, that once.
    void TellSurvivalScore(int score, int row);
    // Fills the rows, then turns to the page.
    void OnShow() override;
    // Hidden after a survival game, they have the freed memory given back (see mAfterSurvival).
    void Deactivate() override;
    // "close" turns back to the menu page.
    void OnButton(intptr_t id) override;
    // Recognises the parts by name as the dialog is built.
    void AddChild(const std::string& name, KCCandyWidget* child) override;
    using KCDialog::AddChild;
    // A part leaving the tree is forgotten.
    void RemoveChild(Plix::Widget* widget) override;
    // The book's overlay and the close button stay in front while the page turns in.
    void OnTurnInStart(KCCandyWidget* book) override;

private:
    void FillRows();

    ScreenLinks mLinks;
    KCButton* mCloseButton = nullptr;
    KCCandyWidget* mBook = nullptr;  // "hiscores_dlg"
    KCCandyWidget* mLeftPage = nullptr;
    KCCandyWidget* mRightPage = nullptr;
    // The score of a survival game that did not enter the table, for the next showing; -1: none.
    int mUnplacedScore = -1;
    // Shown after a survival game: the way back to the menu runs through this screen, and what it and the menu's
    // turn free comes after the return of the level's memory at the leave, so its hide asks for another.
    bool mAfterSurvival = false;
};
