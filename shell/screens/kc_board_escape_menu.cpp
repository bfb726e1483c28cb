#include "shell/screens/kc_board_escape_menu.h"

#include <utility>
#include <vector>

#include "cafe/board/kc_board_game3.h"
#include "cafe/screen/cafe_screen.h"
#include "engine/app/content_names.h"
#include "engine/app/engine_log.h"
#include "engine/app/kc_engine.h"
#include "engine/audio/sound_manager.h"
#include "engine/textures/image_handle.h"
#include "engine/ui/kc_button.h"
#include "engine/ui/widget_parts.h"
#include "framework/widgets/widget_manager.h"
#include "platform/window/virtual_keys.h"
#include "shell/app/navigator.h"
#include "shell/app/page_turner.h"
#include "shell/dialogs/modal_dialogs.h"

namespace {

namespace ui = names::ui;
namespace pause_menu_ui {

void HideWhenShown(KCCandyWidget* widget)
{
    if (widget && widget->IsVisibleInTree())
        widget->Hide();
}

}  // namespace pause_menu_ui
}  // namespace

KCBoard_EscapeMenu::KCBoard_EscapeMenu(KCBoard_Game3* board, KCEngine* engine, XmlNode uiRoot, PauseMenuLinks links)
    : KCDialog(nullptr, engine), mBoard(board), mLinks(links)
{
    LoadByName(uiRoot, names::dialog::kEscapeMenu);
    if (!mPage)
        LogMessage("WARNING: escape_menu: no 'escape_dlg'");
}

void KCBoard_EscapeMenu::AddChild(const std::string& name, KCCandyWidget* child)
{
    const bool named = child && !FindChild(name);
    KCDialog::AddChild(name, child);
    if (!named || name != ui::kEscapeDlg)
        return;
    mPage = child;
    KCCandyWidget* right = BindPart(child, ui::kRightPage);
    mRestartButton = BindPart<KCButton>(right, ui::kRestart);
    mResumeButton = BindPart<KCButton>(right, ui::kResume);
    mSettingsButton = BindPart<KCButton>(right, ui::kSettings);
    mHelpButton = BindPart<KCButton>(right, ui::kHelp);
    mQuitButton = BindPart<KCButton>(right, ui::kQuit);
}

void KCBoard_EscapeMenu::RemoveChild(Plix::Widget* widget)
{
    // The help book turns back to the menu's page.
    if (mLinks.pages)
        mLinks.pages->Forget(widget);
    if (widget == mPage) {
        mPage = nullptr;
        mRestartButton = mResumeButton = mSettingsButton = mHelpButton = mQuitButton = nullptr;
    }
    KCDialog::RemoveChild(widget);
}

void KCBoard_EscapeMenu::OnShow()
{
    // One pause for as long as the menu is open, however often it is shown meanwhile.
    if (mBoard && !mPausedBoard) {
        mBoard->Pause();
        mPausedBoard = true;
        mBoard->GetCafeWorld().Trace("pause menu open");
    }
    if (SoundManager* sounds = mEngine ? mEngine->GetSoundManager() : nullptr)
        sounds->Play(names::sound::kWindowOpen);
    if (Plix::WidgetManager* manager = mEngine ? mEngine->GetWidgetManager() : nullptr)
        manager->SetFocus(this);
}

void KCBoard_EscapeMenu::OnHide()
{
    if (Plix::WidgetManager* manager = mEngine ? mEngine->GetWidgetManager() : nullptr)
        manager->SetFocus(mBoard);
    if (mBoard && mPausedBoard) {
        mPausedBoard = false;
        mBoard->Resume();
        mBoard->GetCafeWorld().Trace("pause menu close");
    }
    // Play goes on (a restart shows the load screen prepared for it).
    if (mBoard && !mRestarting)
        mBoard->LetGoPreparedStart();
}

void KCBoard_EscapeMenu::AddQuestionPictures(std::vector<ImageHandle>& pictures) const
{
    for (const char* id : {names::question::kRestlvl, names::question::kExitmenu})
        AddConfirmPictures(id, pictures);
}

void KCBoard_EscapeMenu::Activate()
{
    KCDialog::Activate();
    if (parent)
        parent->BringChildToFront(this);
    // Decoded with the menu's own (Navigator::ShowDecoded).
    if (mQuestionPictures.empty())
        AddQuestionPictures(mQuestionPictures);
    for (ImageHandle& picture : mQuestionPictures)
        picture.Lock();
}

void KCBoard_EscapeMenu::Deactivate()
{
    KCDialog::Deactivate();
    for (ImageHandle& picture : mQuestionPictures)
        picture.Unlock();
}

void KCBoard_EscapeMenu::OnKeyUp(int key)
{
    // Esc comes to whichever has the keys: the menu closes itself while it has them, the board closes it
    // otherwise; either way the board resumes once.
    if (key == static_cast<int>(plat::vk::VK_ESCAPE)) {
        if (visible && !mHiding)
            Hide();
        return;
    }
    KCDialog::OnKeyUp(key);
}

void KCBoard_EscapeMenu::OnButton(intptr_t id)
{
    const auto is = [id](const KCCandyWidget* button) { return button && id == reinterpret_cast<intptr_t>(button); };
    Navigator* navigator = mLinks.navigator;
    if (is(mResumeButton)) {
        Hide();
    } else if (is(mRestartButton)) {
        // A yes starts the level again: its load screen is made ready while the question is asked, not for as
        // long as the menu is open, where its picture stood beside the day's and the menu's.
        if (mBoard)
            mBoard->PrepareLevelStart(mBoard->GetLevel(), mBoard->IsSurvival());
        if (AskConfirm(names::question::kRestlvl) != 1 || !mBoard) {
            if (mBoard)
                mBoard->LetGoPreparedStart();
            return;
        }
        mBoard->GetCafeWorld().Trace("restart level %d", mBoard->GetLevel());
        mBoard->Rules().SetLeaving(true);
        mRestarting = true;
        Hide();
        mRestarting = false;
        mBoard->RestartLevel();
        if (mLinks.screen)
            pause_menu_ui::HideWhenShown(mLinks.screen->GetUpgradePicker());
    } else if (is(mSettingsButton)) {
        if (navigator)
            navigator->Show(ScreenSlot::Options);
    } else if (is(mHelpButton)) {
        SendEffectMessage(names::message::kOnshiftright);
        if (KCCandyWidget* help = navigator ? navigator->Show(ScreenSlot::Help) : nullptr)
            help->SendEffectMessage(names::message::kOnshiftright);
    } else if (is(mQuitButton)) {
        if (AskConfirm(names::question::kExitmenu) != 1 || !mBoard)
            return;
        mBoard->GetCafeWorld().Trace("leave level %d", mBoard->GetLevel());
        mBoard->Rules().SetLeaving(true);
        // The menu book's pictures are the main menu's too: kept through the leave rather than freed and decoded
        // again (they were held beside the day already).
        std::vector<ImageHandle> book;
        AddPicturesInTree(book, Below::Shown);
        for (ImageHandle& picture : book)
            picture.Lock();
        Hide();
        mBoard->Hide();
        if (mLinks.screen)
            pause_menu_ui::HideWhenShown(mLinks.screen->GetUpgradePicker());
        // The level stops before the menu opens: the menu shows its own page only once no level runs. It goes
        // with its pictures: the menu does not hold a day nobody plays.
        mBoard->LeaveLevel();
        if (navigator) {
            navigator->ShowAfterLevel();
            navigator->ShowMainMenu();
            navigator->HoldWhileComing(std::move(book));
        }
        if (SoundManager* sounds = mEngine ? mEngine->GetSoundManager() : nullptr)
            sounds->StopGroup(names::sound_group::kGame);
    } else {
        KCDialog::OnButton(id);
    }
}
