#include "shell/app/navigator.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "cafe/board/kc_board_game3.h"
#include "cafe/screen/cafe_screen.h"
#include "engine/app/content_names.h"
#include "engine/app/kc_engine.h"
#include "engine/textures/image_handle.h"
#include "engine/textures/picture_preloader.h"
#include "engine/ui/widget_parts.h"
#include "framework/widgets/widget_manager.h"
#include "shell/app/menu_home.h"
#include "shell/app/page_turner.h"
#include "shell/app/pause_menu_page.h"
#include "shell/app/screen_table.h"

// The menu's pictures being decoded ahead, and the decoder that holds them.
struct Navigator::MenuAhead {
    explicit MenuAhead(KCEngine& engine) : decoder(&engine, 2) {}

    PicturePreloader decoder;
    std::vector<ImageHandle> pictures;
};

Navigator::Navigator(KCEngine& engine, const ScreenTable& screens, PageTurner& pages)
    : mEngine(engine), mScreens(screens), mPages(pages)
{
}

Navigator::~Navigator() = default;

KCCandyWidget* Navigator::Show(ScreenSlot slot)
{
    KCCandyWidget* screen = mScreens.Get(slot);
    ShowPart(screen);
    return screen;
}

void Navigator::Hide(ScreenSlot slot)
{
    HidePart(mScreens.Get(slot));
}

void Navigator::SetVisible(ScreenSlot slot, bool visible)
{
    SetPartVisible(mScreens.Get(slot), visible);
}

void Navigator::ShowMainMenu()
{
    if (mMenuAhead)
        mMenuAhead->decoder.WaitFor(mMenuAhead->pictures);
    Show(ScreenSlot::MenuBackdrop);
    Show(ScreenSlot::MainMenu);
    // Shown, the screens hold their pictures themselves.
    LetGoPreparedMainMenu();
    // From the menu no click starts a level.
    mEngine.LetGoPreparedLoadScreen();
}

void Navigator::PrepareMainMenu()
{
    if (mMenuAhead || !mEngine.LoadsDisplayImages())
        return;
    auto ahead = std::make_unique<MenuAhead>(mEngine);
    for (const ScreenSlot slot : {ScreenSlot::MenuBackdrop, ScreenSlot::MainMenu})
        if (KCCandyWidget* screen = mScreens.Get(slot))
            screen->AddPicturesInTree(ahead->pictures, KCCandyWidget::Below::Shown);
    ahead->decoder.LoadAhead(ahead->pictures);
    mMenuAhead = std::move(ahead);
}

void Navigator::LetGoPreparedMainMenu()
{
    if (!mMenuAhead)
        return;
    mMenuAhead->decoder.Clear();
    mMenuAhead.reset();
}

void Navigator::Back(KCCandyWidget& from)
{
    KCBoard_Game3* board = mScreens.GetBoard();
    if (!board || !board->IsPlaying()) {
        if (MenuHome* menu = mScreens.As<MenuHome>(ScreenSlot::MainMenu))
            menu->TurnBackToMenuPage();
        return;
    }
    CafeScreen* screen = mScreens.GetCafeScreen();
    KCDialog* pauseMenu = screen ? screen->GetPauseMenu() : nullptr;
    auto* pause = dynamic_cast<PauseMenuPage*>(pauseMenu);
    if (pause && pause->GetPage())
        mPages.Turn(pause->GetPage(), true, std::nullopt);
    else
        from.SetVisible(false);
    from.SendEffectMessage(names::message::kOnshiftleft);
    if (pause) {
        pauseMenu->SendEffectMessage(names::message::kOnshiftleft);
        // The screen goes without hiding: the keys go back to the pause menu here.
        if (Plix::WidgetManager* manager = mEngine.GetWidgetManager())
            manager->SetFocus(pauseMenu);
    }
}

bool Navigator::HasLevel() const
{
    return mScreens.GetBoard() != nullptr;
}

bool Navigator::IsLevelPlaying() const
{
    const KCBoard_Game3* board = mScreens.GetBoard();
    return board && board->IsPlaying();
}

void Navigator::StartLevel(int level, bool survival, bool hard)
{
    if (KCBoard_Game3* board = mScreens.GetBoard())
        board->StartLevel(level, survival, hard);
}

void Navigator::PrepareLevel(int level, bool survival)
{
    if (KCBoard_Game3* board = mScreens.GetBoard())
        board->PrepareLevelStart(level, survival);
}

void Navigator::BringLevelToFront()
{
    KCBoard_Game3* board = mScreens.GetBoard();
    if (Plix::WidgetManager* manager = mEngine.GetWidgetManager(); board && manager)
        manager->BringChildToFront(board);
}

void Navigator::SetHardMode(bool hard)
{
    if (KCBoard_Game3* board = mScreens.GetBoard())
        board->SetHardMode(hard);
}

void Navigator::FocusLevel()
{
    KCBoard_Game3* board = mScreens.GetBoard();
    if (Plix::WidgetManager* manager = mEngine.GetWidgetManager(); board && manager)
        manager->SetFocus(board);
}

void Navigator::Trace(const char* format, ...) const
{
    KCBoard_Game3* board = mScreens.GetBoard();
    if (!board)
        return;
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    board->GetCafeWorld().Trace("%s", line);
}
