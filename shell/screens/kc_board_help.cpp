/*
 * Builds the help book from its ui element and pages through it. While the dialog is built,
 * AddChild collects every child whose name holds the page pattern's prefix, in build order, and
 * binds the previous, next and close buttons; RemoveChild drops them again. OnShow opens on page
 * 0. Each button press moves mCurrentPage through ShowPage, which asks the page turner for the
 * turn and restacks the buttons and the page's overlay. The turner's hooks hide the page buttons
 * while the book turns in and bring them back when it ends.
 */
#include "shell/screens/kc_board_help.h"

#include <algorithm>

#include "engine/app/content_names.h"
#include "engine/app/engine_log.h"
#include "engine/app/kc_engine.h"
#include "engine/audio/sound_manager.h"
#include "engine/ui/kc_button.h"
#include "engine/ui/kc_text.h"
#include "engine/ui/widget_parts.h"
#include "framework/widgets/widget_manager.h"
#include "shell/app/navigator.h"
#include "shell/app/page_turner.h"

namespace {

namespace ui = names::ui;
namespace help_ui {

constexpr char16_t kHelpCopyright[] = u"\u00A9 Tarvik Games. All rights reserved.";

}  // namespace help_ui
}  // namespace

KCBoard_Help::KCBoard_Help(const ScreenLinks& links, XmlNode uiRoot)
    : KCDialog(nullptr, links.engine), mLinks(links)
{
    // LoadByName adds each element through the AddChild override, so the pointers checked below
    // are already bound; a missing one only logs and stays null.
    LoadByName(uiRoot, names::dialog::kHelp);
    const std::pair<const KCButton*, const char*> buttons[] = {
        {mPrevButton, ui::kPrevBtn}, {mNextButton, ui::kNextBtn}, {mCloseButton, ui::kClose}};
    for (const auto& [button, name] : buttons) {
        if (!button)
            LogMessage("WARNING: help: no '%s'; the book goes without it", name);
    }
    if (mPages.empty())
        LogMessage("WARNING: help: no pages");
}

void KCBoard_Help::AddChild(const std::string& name, KCCandyWidget* child)
{
    // True only for the first child of this name, read before the base AddChild, after which
    // FindChild would find the child itself.
    const bool named = child && !FindChild(name);
    KCDialog::AddChild(name, child);
    if (!child)
        return;
    // A substring match anywhere in the name; pages are collected even under a repeated name.
    if (name.find(PatternPrefix(ui::kPageN)) != std::string::npos) {
        mPages.push_back(child);
        if (name == ui::kPage7 && named) {
            if (KCText* text = ChildAs<KCText>(ChildAs(child, ui::kRightPage), ui::kCopyright))
                text->SetText(help_ui::kHelpCopyright);
        }
        return;
    }
    if (!named)
        return;
    if (name == ui::kPrevBtn)
        mPrevButton = BindPart<KCButton>(this, name);
    else if (name == ui::kNextBtn)
        mNextButton = BindPart<KCButton>(this, name);
    else if (name == ui::kClose)
        mCloseButton = BindPart<KCButton>(this, name);
}

void KCBoard_Help::RemoveChild(Plix::Widget* widget)
{
    if (mLinks.pages)
        mLinks.pages->Forget(widget);
    // Removes every entry of the widget, so the page count drops with it.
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
    // mCurrentPage is kept even out of range; with no pages, ShowPage(0) turns nothing and
    // disables both buttons.
    const bool onPage = n >= 0 && n < count;
    if (onPage && mLinks.pages)
        mLinks.pages->Turn(mPages[n], mBackwards, ScreenSlot::Help);
    if (mPrevButton)
        BringChildToFront(mPrevButton);
    if (mNextButton)
        BringChildToFront(mNextButton);
    if (onPage)
        BringPartToFront(mPages[n]->GetParent(), ui::kIce);
    if (mCloseButton)
        BringChildToFront(mCloseButton);
    // Off the pages (or without any) neither way leads to one.
    EnablePart(mPrevButton, onPage && n != 0);
    // With 4 pages, page 0 disables previous only and page 3 disables next only; with 1 page both
    // are disabled.
    EnablePart(mNextButton, onPage && n != count - 1);
}

void KCBoard_Help::HidePages()
{
    for (KCCandyWidget* page : mPages)
        page->SetVisible(false);
}

void KCBoard_Help::OnTurnInStart(KCCandyWidget* book)
{
    SetPartVisible(mPrevButton, false);
    SetPartVisible(mNextButton, false);
    BringPartToFront(book, ui::kIce);
}

void KCBoard_Help::OnTurnInEnd()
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
    // Outside a level every page is hidden before the turn; during one they are left as they
    // stand.
    if (!mLinks.navigator || !mLinks.navigator->IsLevelPlaying())
        HidePages();
    if (parent)
        parent->BringChildToFront(this);
    if (Plix::WidgetManager* manager = mEngine ? mEngine->GetWidgetManager() : nullptr)
        manager->SetFocus(this);
    mBackwards = false;
    ShowPage(0);
    if (SoundManager* sounds = mEngine ? mEngine->GetSoundManager() : nullptr)
        sounds->Play(names::sound::kWindowOpen);
}

void KCBoard_Help::AddShowPictures(std::vector<ImageHandle>& pictures)
{
    if (!mPages.empty())
        mPages.front()->AddPicturesInTree(pictures, Below::Shown);
}

void KCBoard_Help::OnHide()
{
    // Only a level takes the keys back: over the menu the board is not there to hear them.
    if (mLinks.navigator && mLinks.navigator->IsLevelPlaying())
        mLinks.navigator->FocusLevel();
}

void KCBoard_Help::OnButton(intptr_t id)
{
    // Button ids are widget addresses, and a null button never matches. Presses past either end
    // are ignored, e.g. next on page 2 of 3.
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
        if (mLinks.navigator)
            mLinks.navigator->Back(*this);
    } else {
        KCDialog::OnButton(id);
    }
}
