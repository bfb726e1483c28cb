#include "shell/app/navigator.h"

#include <cstdarg>
#include <cstdio>

#include "cafe/board/kc_board_game3.h"
#include "cafe/screen/cafe_screen.h"
#include "engine/app/content_names.h"
#include "engine/ui/widget_parts.h"
#include "framework/widgets/widget_manager.h"
#include "shell/app/kc_engine3.h"
#include "shell/app/page_turner.h"
#include "shell/screens/kc_board_escape_menu.h"
#include "shell/screens/kc_board_main_menu.h"

Navigator::Navigator(KCEngine3& app) : mApp(app) {}

KCCandyWidget* Navigator::Show(ScreenSlot slot)
{
    KCCandyWidget* screen = mApp.GetScreen(slot);
    ShowPart(screen);
    return screen;
}

void Navigator::Hide(ScreenSlot slot)
{
    HidePart(mApp.GetScreen(slot));
}

void Navigator::SetVisible(ScreenSlot slot, bool visible)
{
    SetPartVisible(mApp.GetScreen(slot), visible);
}

void Navigator::ShowMainMenu()
{
    Show(ScreenSlot::MenuBackdrop);
    Show(ScreenSlot::MainMenu);
    // From the menu no click starts a level.
    mApp.LetGoPreparedLoadScreen();
}

void Navigator::Back(KCCandyWidget& from)
{
    KCBoard_Game3* board = mApp.GetBoard();
    if (!board || !board->IsPlaying()) {
        if (KCBoard_MainMenu* menu = mApp.GetMainMenu())
            menu->TurnBackToMenuPage();
        return;
    }
    CafeScreen* screen = mApp.GetCafeScreen();
    auto* pause = dynamic_cast<KCBoard_EscapeMenu*>(screen ? screen->GetPauseMenu() : nullptr);
    if (pause && pause->GetPage())
        mApp.GetPageTurner().Turn(pause->GetPage(), true, std::nullopt);
    else
        from.SetVisible(false);
    from.SendEffectMessage(names::message::kOnshiftleft);
    if (pause) {
        pause->SendEffectMessage(names::message::kOnshiftleft);
        // The screen goes without hiding: the keys go back to the pause menu here.
        if (Plix::WidgetManager* manager = mApp.GetWidgetManager())
            manager->SetFocus(pause);
    }
}

bool Navigator::HasLevel() const
{
    return mApp.GetBoard() != nullptr;
}

bool Navigator::IsLevelPlaying() const
{
    const KCBoard_Game3* board = mApp.GetBoard();
    return board && board->IsPlaying();
}

void Navigator::StartLevel(int level, bool survival, bool hard)
{
    if (KCBoard_Game3* board = mApp.GetBoard())
        board->StartLevel(level, survival, hard);
}

void Navigator::PrepareLevel(int level, bool survival)
{
    if (KCBoard_Game3* board = mApp.GetBoard())
        board->PrepareLevelStart(level, survival);
}

void Navigator::BringLevelToFront()
{
    KCBoard_Game3* board = mApp.GetBoard();
    if (Plix::WidgetManager* manager = mApp.GetWidgetManager(); board && manager)
        manager->BringChildToFront(board);
}

void Navigator::SetHardMode(bool hard)
{
    if (KCBoard_Game3* board = mApp.GetBoard())
        board->SetHardMode(hard);
}

void Navigator::FocusLevel()
{
    KCBoard_Game3* board = mApp.GetBoard();
    if (Plix::WidgetManager* manager = mApp.GetWidgetManager(); board && manager)
        manager->SetFocus(board);
}

void Navigator::Trace(const char* format, ...) const
{
    KCBoard_Game3* board = mApp.GetBoard();
    if (!board)
        return;
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    board->GetCafeWorld().Trace("%s", line);
}
