#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "board/level/career_layout.h"
#include "engine/ui/kc_dialog.h"
#include "shell/app/book_screen.h"
#include "shell/app/screen_links.h"

class KCButton;

// The survival picker (ui.xml "survival_menu"): one of the cafés the current profile has reached in the career
// (a café from its first day on) is chosen and played in survival. The choice is kept between visits and falls
// back to café 1 where the profile has not reached it.
class KCBoard_Survival : public KCDialog, public BookScreen {
public:
    KCBoard_Survival(const ScreenLinks& links, XmlNode uiRoot);

    // The tabs and small pictures of the cafés open to the current profile whose survival level is in the
    // content; the selected café's picture, heading, description and tab label.
    void RefreshCafes();
    int GetSelectedCafe() const { return mSelectedCafe; }

    // RefreshCafes, then turns to the page.
    void OnShow() override;
    // A café's tab or small picture selects it; "play_button" starts it, "cancel_button" turns back to the menu.
    void OnButton(intptr_t id) override;
    // Recognises the parts by name as the dialog is built.
    void AddChild(const std::string& name, KCCandyWidget* child) override;
    using KCDialog::AddChild;
    // A part leaving the tree is forgotten.
    void RemoveChild(Plix::Widget* widget) override;
    // The book's overlay stays in front while the page turns in.
    void OnTurnInStart(KCCandyWidget* book) override;
    // The cafés as the show sets them (RefreshCafes), so that the selected one's picture is decoded ahead.
    void PrepareShow() override { RefreshCafes(); }

private:
    using CafeParts = std::array<KCCandyWidget*, career::kCafes>;

    ScreenLinks mLinks;
    KCCandyWidget* mBook = nullptr;  // "survival_dlg"
    CafeParts mCafeButtons{};
    CafeParts mCafeTexts{};
    CafeParts mSmallPhotos{};
    CafeParts mPhotos{};
    CafeParts mHeads{};
    CafeParts mDescriptions{};
    KCButton* mCancelButton = nullptr;
    KCButton* mPlayButton = nullptr;
    int mSelectedCafe = 1;
};
