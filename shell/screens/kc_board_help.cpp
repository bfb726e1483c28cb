#include "shell/screens/kc_board_help.h"

#include <algorithm>

#include "cafe/board/kc_board_game3.h"
#include "engine/app/engine_log.h"
#include "engine/audio/sound_manager.h"
#include "engine/ui/kc_button.h"
#include "engine/ui/kc_text.h"
#include "engine/ui/widget_parts.h"
#include "framework/widgets/widget_manager.h"
#include "shell/app/kc_engine3.h"
#include "shell/screens/kc_board_escape_menu.h"
#include "shell/screens/kc_board_main_menu.h"

namespace {
namespace help_ui {

constexpr char16_t kHelpCopyright[] = u"\u00A9 Tarvik Games. All rights reserved.";

}  // namespace help_ui
}  // namespace

KCBoard_Help::KCBoard_Help(KCEngine3* app, XmlNode uiRoot) : KCDialog(nullptr, app), mApp(app)
{
    LoadByName(uiRoot, "help");
    const std::pair<const KCButton*, const char*> buttons[] = {
        {mPrevButton, "prev_btn"}, {mNextButton, "next_btn"}, {mCloseButton, "close"}};
    for (const auto& [button, name] : buttons) {
        if (!button)
            LogMessage("WARNING: help: no '%s'; the book goes without it", name);
    }
    if (mPages.empty())
        LogMessage("WARNING: help: no pages");
}

void KCBoard_Help::AddChild(const std::string& name, KCCandyWidget* child)
{
    const bool named = child && !FindChild(name);
    KCDialog::AddChild(name, child);
    if (!child)
        return;
    if (name.find("page_") != std::string::npos) {
        mPages.push_back(child);
        if (name == "page_7" && named) {
            if (KCText* text = ChildAs<KCText>(ChildAs(child, "right_page"), "copyright"))
                text->SetText(help_ui::kHelpCopyright);
        }
        return;
    }
    if (!named)
        return;
    if (name == "prev_btn")
        mPrevButton = BindPart<KCButton>(this, name);
    else if (name == "next_btn")
        mNextButton = BindPart<KCButton>(this, name);
    else if (name == "close")
        mCloseButton = BindPart<KCButton>(this, name);
}

void KCBoard_Help::RemoveChild(Plix::Widget* widget)
{
    std::erase(mPages, widget);
    if (widget == mPrevButton)
        mPrevButton = nullptr;
    if (widget == mNextButton)
        mNextButton = nullptr;
    if (widget == mCloseButton)
        mCloseButton = nullptr;
    KCDialog::RemoveChild(widget);
}

void KCBoard_Help::ShowPage(int n)
{
    mCurrentPage = n;
    const int count = GetPageCount();
    const bool onPage = n >= 0 && n < count;
    if (onPage) {
        if (KCBoard_MainMenu* menu = mApp ? mApp->GetMainMenu() : nullptr)
            menu->TurnPage(mPages[n], mBackwards, KCBoard_MainMenu::kTurnHelp);
    }
    if (mPrevButton)
        BringChildToFront(mPrevButton);
    if (mNextButton)
        BringChildToFront(mNextButton);
    if (onPage) {
        KCCandyWidget* book = mPages[n]->GetParent();
        if (KCCandyWidget* ice = ChildAs(book, "ice"))
            book->BringChildToFront(ice);
    }
    if (mCloseButton)
        BringChildToFront(mCloseButton);
    // Off the pages (or without any) neither way leads to one.
    if (mPrevButton)
        mPrevButton->SetDisabled(!onPage || n == 0);
    if (mNextButton)
        mNextButton->SetDisabled(!onPage || n == count - 1);
}

void KCBoard_Help::HidePages()
{
    for (KCCandyWidget* page : mPages)
        page->SetVisible(false);
}

void KCBoard_Help::HidePageButtons()
{
    if (mPrevButton)
        mPrevButton->SetVisible(false);
    if (mNextButton)
        mNextButton->SetVisible(false);
}

void KCBoard_Help::RevealPageButtons()
{
    for (KCButton* button : {mPrevButton, mNextButton}) {
        if (button) {
            button->ResetTextureFrames();
            button->Show();
        }
    }
}

void KCBoard_Help::OnShow()
{
    if (parent)
        parent->BringChildToFront(this);
    if (Plix::WidgetManager* manager = mApp ? mApp->GetWidgetManager() : nullptr)
        manager->SetFocus(this);
    mBackwards = false;
    ShowPage(0);
    if (SoundManager* sounds = mApp ? mApp->GetSoundManager() : nullptr)
        sounds->Play("window_open");
}

void KCBoard_Help::OnHide()
{
    // Only a level takes the keys back: over the menu the board is not there to hear them.
    KCBoard_Game3* board = mApp ? mApp->GetBoard() : nullptr;
    Plix::WidgetManager* manager = mApp ? mApp->GetWidgetManager() : nullptr;
    if (board && board->IsPlaying() && manager)
        manager->SetFocus(board);
}

void KCBoard_Help::OnButton(intptr_t id)
{
    const auto is = [id](const KCCandyWidget* button) { return button && id == reinterpret_cast<intptr_t>(button); };
    if (is(mPrevButton)) {
        if (mCurrentPage <= 0)
            return;
        mBackwards = true;
        ShowPage(mCurrentPage - 1);
    } else if (is(mNextButton)) {
        if (mCurrentPage + 1 >= GetPageCount())
            return;
        mBackwards = false;
        ShowPage(mCurrentPage + 1);
    } else if (is(mCloseButton)) {
        KCBoard_MainMenu* menu = mApp ? mApp->GetMainMenu() : nullptr;
        KCBoard_Game3* board = mApp ? mApp->GetBoard() : nullptr;
        if (board && board->IsPlaying()) {
            auto* pause = dynamic_cast<KCBoard_EscapeMenu*>(board->GetPauseMenu());
            if (menu && pause && pause->GetPage())
                menu->TurnPage(pause->GetPage(), true, KCBoard_MainMenu::kTurnNone);
            else
                SetVisible(false);
            SendEffectMessage("onshiftleft");
            if (pause) {
                pause->SendEffectMessage("onshiftleft");
                // The book goes without hiding: the keys go back to the pause menu here.
                if (Plix::WidgetManager* manager = mApp->GetWidgetManager())
                    manager->SetFocus(pause);
            }
        } else if (menu) {
            menu->TurnPage(nullptr, true, KCBoard_MainMenu::kTurnMenu);
        }
    } else {
        KCDialog::OnButton(id);
    }
}
