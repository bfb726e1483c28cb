#include "shell/app/navigator.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <iterator>

#include "cafe/board/kc_board_game3.h"
#include "cafe/screen/cafe_screen.h"
#include "engine/app/content_names.h"
#include "engine/app/engine_log.h"
#include "engine/app/kc_engine.h"
#include "engine/audio/kc_music.h"
#include "engine/textures/image_handle.h"
#include "engine/textures/kc_image_desc.h"
#include "engine/textures/picture_preloader.h"
#include "engine/ui/widget_parts.h"
#include "framework/widgets/widget_manager.h"
#include "platform/system/clock.h"
#include "platform/system/disposer.h"
#include "platform/system/threads.h"
#include "shell/app/book_screen.h"
#include "shell/app/menu_home.h"
#include "shell/app/page_turner.h"
#include "shell/app/pause_menu_page.h"
#include "shell/app/screen_table.h"

// The screens a left level hands over to, in the order asked, and the decoder of their pictures (started once the
// level has gone).
struct Navigator::Coming {
    explicit Coming(KCEngine& engine) : decoder(&engine, 2) {}

    std::vector<ScreenSlot> slots;
    // What comes after the slots' screens, in the order asked (WhenDecoded).
    std::vector<std::function<void()>> then;
    PicturePreloader decoder;
    std::vector<ImageHandle> pictures;
    std::vector<ImageHandle> kept;  // HoldWhileComing
    bool started = false;
    // The first ask to show them (the decode may wait for the disposing thread from then on).
    bool asked = false;
    uint32_t askedAtMs = 0;
    // The main menu's music file, read meanwhile for the start its show gives it (the reader declared last: it
    // is joined first).
    std::atomic<bool> musicRead{true};
    plat::Thread musicReader;
};

Navigator::Navigator(KCEngine& engine, const ScreenTable& screens, PageTurner& pages)
    : mEngine(engine), mScreens(screens), mPages(pages)
{
}

Navigator::~Navigator() = default;

KCCandyWidget* Navigator::Show(ScreenSlot slot)
{
    KCCandyWidget* screen = mScreens.Get(slot);
    if (mComing && !mComing->started) {
        if (screen)
            mComing->slots.push_back(slot);
        return screen;
    }
    // Asked for once the decode is under way: after the screens coming.
    ShowComingScreens(true);
    ShowPart(screen);
    return screen;
}

void Navigator::Hide(ScreenSlot slot)
{
    if (mComing) {
        auto& slots = mComing->slots;
        if (const auto at = std::find(slots.begin(), slots.end(), slot); at != slots.end()) {
            slots.erase(at);
            return;
        }
    }
    HidePart(mScreens.Get(slot));
}

void Navigator::SetVisible(ScreenSlot slot, bool visible)
{
    ShowComingScreens(true);
    SetPartVisible(mScreens.Get(slot), visible);
}

void Navigator::ShowAfterLevel()
{
    if (!mComing && mEngine.LoadsDisplayImages())
        mComing = std::make_unique<Coming>(mEngine);
}

void Navigator::HoldWhileComing(std::vector<ImageHandle> pictures)
{
    if (mComing)
        std::move(pictures.begin(), pictures.end(), std::back_inserter(mComing->kept));
}

void Navigator::ShowDecoded(KCCandyWidget& widget)
{
    std::vector<ImageHandle> pictures;
    widget.AddPicturesInTree(pictures, KCCandyWidget::Below::Shown);
    if (const auto* pause = dynamic_cast<const PauseMenuPage*>(&widget))
        pause->AddQuestionPictures(pictures);
    WhenDecoded(std::move(pictures), [&widget] { widget.Show(); });
}

void Navigator::WhenDecoded(std::vector<ImageHandle> pictures, std::function<void()> then)
{
    // Asked for once a decode is under way: after the screens coming.
    if (mComing && mComing->started)
        ShowComingScreens(true);
    if (!mComing) {
        const bool held = std::all_of(pictures.begin(), pictures.end(), [](const ImageHandle& picture) {
            const KCImageDesc* desc = picture.GetDesc();
            return !desc || desc->GetLockCount() > 0;
        });
        if (held || !mEngine.LoadsDisplayImages()) {
            then();
            return;
        }
        mComing = std::make_unique<Coming>(mEngine);
    }
    std::move(pictures.begin(), pictures.end(), std::back_inserter(mComing->pictures));
    mComing->then.push_back(std::move(then));
    // Nothing is being let go: the decode starts now.
    ShowComingScreens(false);
}

void Navigator::AddComingPictures(ScreenSlot slot, std::vector<ImageHandle>& pictures) const
{
    KCCandyWidget* screen = mScreens.Get(slot);
    if (!screen)
        return;
    // The high scores turn their book in as they show: its hidden page and sheet too.
    screen->AddPicturesInTree(pictures, slot == ScreenSlot::HiScores ? KCCandyWidget::Below::All
                                                                     : KCCandyWidget::Below::Shown);
    // The main menu's show brings its menu page and the profile button in.
    if (MenuHome* menu = slot == ScreenSlot::MainMenu ? mScreens.As<MenuHome>(slot) : nullptr)
        menu->AddMenuPagePictures(pictures);
    if (auto* book = dynamic_cast<BookScreen*>(screen))
        book->AddShowPictures(pictures);
}

bool Navigator::ShowComingScreens(bool wait)
{
    if (!mComing)
        return true;
    if (!mComing->started) {
        const uint32_t now = mEngine.GetClock().nowMs();
        if (!mComing->asked) {
            mComing->asked = true;
            mComing->askedAtMs = now;
        }
        const uint32_t waited = now - mComing->askedAtMs;
        if (!wait && waited < kDisposerWaitMs && !mEngine.GetDisposer().IsIdle())
            return false;
        if (waited > 0)
            DebugPrint("coming screens waited %u ms for the disposing thread\n", unsigned(waited));
        mComing->started = true;
        for (const ScreenSlot slot : mComing->slots)
            AddComingPictures(slot, mComing->pictures);
        mComing->decoder.LoadAhead(mComing->pictures);
        const KCMusic* music = mEngine.GetMusic();
        const auto& slots = mComing->slots;
        if (music && std::find(slots.begin(), slots.end(), ScreenSlot::MainMenu) != slots.end()) {
            mComing->musicRead.store(false, std::memory_order_relaxed);
            mComing->musicReader = plat::Thread("menu music", [music, read = &mComing->musicRead] {
                music->ReadAhead(names::stream::kMainMenu);
                read->store(true, std::memory_order_release);
            });
        }
    }
    if (wait) {
        mComing->decoder.WaitFor(mComing->pictures);
        if (mComing->musicReader.joinable())
            mComing->musicReader.join();
    } else if (!mComing->decoder.IsIdle() || !mComing->musicRead.load(std::memory_order_acquire)) {
        return false;
    }
    // Taken out first: the shows below are shows at once. The screens lock what the decoder holds as they show,
    // or in the next update; the decoder lets go of its own hold as it goes, and this hold goes after that update.
    const std::unique_ptr<Coming> coming = std::move(mComing);
    mHeldUntilUpdate.clear();
    HoldUntilUpdate(coming->pictures);
    for (const ScreenSlot slot : coming->slots)
        ShowPart(mScreens.Get(slot));
    for (const std::function<void()>& then : coming->then)
        then();
    return true;
}

void Navigator::HoldUntilUpdate(const std::vector<ImageHandle>& pictures)
{
    for (const ImageHandle& picture : pictures) {
        mHeldUntilUpdate.emplace_back(picture);
        mHeldUntilUpdate.back().Lock();
    }
}

void Navigator::Updated()
{
    mHeldUntilUpdate.clear();
}

void Navigator::DecodeMainMenuAhead()
{
    if (mMenuAhead || !mEngine.LoadsDisplayImages())
        return;
    AddComingPictures(ScreenSlot::MenuBackdrop, mMenuAheadPictures);
    AddComingPictures(ScreenSlot::MainMenu, mMenuAheadPictures);
    mMenuAhead = std::make_unique<PicturePreloader>(&mEngine, 1);
    mMenuAhead->LoadAhead(mMenuAheadPictures);
}

void Navigator::ShowMainMenu()
{
    if (mMenuAhead) {
        // Long done, unless the splash was cut short: then the wait is for what the main thread would decode.
        mMenuAhead->WaitFor(mMenuAheadPictures);
        HoldUntilUpdate(mMenuAheadPictures);
        mMenuAhead.reset();
        mMenuAheadPictures.clear();
    }
    Show(ScreenSlot::MenuBackdrop);
    Show(ScreenSlot::MainMenu);
    // From the menu no click starts a level.
    mEngine.LetGoPreparedLoadScreen();
}

void Navigator::Back(KCCandyWidget& from)
{
    KCBoard_Game3* board = mScreens.GetBoard();
    if (!board || !board->IsPlaying()) {
        MenuHome* menu = mScreens.As<MenuHome>(ScreenSlot::MainMenu);
        if (!menu)
            return;
        std::vector<ImageHandle> pictures;
        menu->AddMenuPagePictures(pictures);
        mPages.AddTurnPictures(mScreens.Get(ScreenSlot::MainMenu), true, pictures);
        WhenDecoded(std::move(pictures), [menu] { menu->TurnBackToMenuPage(); });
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

void Navigator::ShowBookScreen(ScreenSlot slot)
{
    KCCandyWidget* screen = mScreens.Get(slot);
    if (!screen || IsLevelPlaying()) {
        Show(slot);
        return;
    }
    if (auto* book = dynamic_cast<BookScreen*>(screen))
        book->PrepareShow();
    std::vector<ImageHandle> pictures;
    AddComingPictures(slot, pictures);
    // Each book screen turns its first page in forwards as it shows.
    mPages.AddTurnPictures(screen, false, pictures);
    WhenDecoded(std::move(pictures), [this, slot] { Show(slot); });
}

void Navigator::TurnDecoded(KCCandyWidget* page, bool backwards, std::optional<ScreenSlot> target)
{
    std::vector<ImageHandle> pictures;
    if (page) {
        page->AddPicturesInTree(pictures, KCCandyWidget::Below::Shown);
        mPages.AddTurnPictures(page->GetParent(), backwards, pictures);
    }
    WhenDecoded(std::move(pictures), [this, page, backwards, target] { mPages.Turn(page, backwards, target); });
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
