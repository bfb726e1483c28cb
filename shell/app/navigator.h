#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/textures/image_handle.h"
#include "shell/app/screen_slot.h"

class KCCandyWidget;
class KCEngine;
class PageTurner;
class PicturePreloader;
class ScreenTable;

// How the screens lead to one another and to the level behind them, so that no screen reaches into another:
// showing a screen, going back from a book screen to where it was opened from, and the few things a screen asks of
// the café board. A slot without its screen, or a game without a board, makes each step do nothing. The
// application owns it, and the screens it shows are those of the application's table.
class Navigator {
public:
    Navigator(KCEngine& engine, const ScreenTable& screens, PageTurner& pages);
    ~Navigator();

    // The slot's screen shown (through its effect, so that its OnShow runs) or hidden; the screen, or null. While
    // screens are coming (ShowAfterLevel) a show joins them (once their decode has started, it waits for them and
    // follows them) and a hide of one of them takes it out.
    KCCandyWidget* Show(ScreenSlot slot);
    void Hide(ScreenSlot slot);
    // At once, without the effect's messages (screens coming are shown first).
    void SetVisible(ScreenSlot slot, bool visible);
    // The menu backdrop, then the main menu over it.
    void ShowMainMenu();
    // While the splash runs: the pictures the next ShowMainMenu shows decoded on a thread of their own and held, so
    // that the menu's first show decodes none on the main thread (at the start that was a frame of 100 ms and
    // more). The show takes them over as coming screens' are: held until the update after it, then by the screens
    // alone. Nothing in a game that decodes no pictures.
    void DecodeMainMenuAhead();

    // On the way out of a level: the screens shown from here on come once their pictures are decoded, on threads
    // of their own, started by the first ShowComingScreens (after the level has let its own go, so that the two
    // are never held together), and the main thread decodes none of them. Until they are shown the window keeps
    // the frame it shows and no update runs: the application asks ShowComingScreens before each step. Nothing
    // changes in a game that decodes no pictures.
    void ShowAfterLevel();
    // Pictures (locked) that the screens coming show too, held meanwhile so that they are not freed and decoded
    // again (the pause menu's, which the main menu shows after a quit). Let go at once when none are coming.
    void HoldWhileComing(std::vector<ImageHandle> pictures);
    // A widget opened over a level (the pause menu) comes the same way: once the pictures it shows are decoded
    // off the main thread, the window keeping its frame meanwhile. At once when they are all held already, or in a
    // game that decodes no pictures. The pause menu's include those of the questions it asks.
    void ShowDecoded(KCCandyWidget& widget);
    // Screens are waited for (ShowAfterLevel or ShowDecoded, until they are shown).
    bool HasScreensComing() const { return mComing != nullptr; }
    // Starts decoding the coming screens' pictures (and reading the main menu's music), then, once they are all
    // in (wait: waits for them), shows the screens in the order they were asked for. True once none is coming.
    // The decode starts only once the disposing thread has freed what was handed to it (the left level's
    // pictures), so that the two are not held together, or once kDisposerWaitMs have gone by without it: a
    // waiting call does not wait for it.
    bool ShowComingScreens(bool wait);
    static constexpr uint32_t kDisposerWaitMs = 1000;
    // An update has run. The pictures decoded for the screens shown last are held until then, as their effects and
    // page turns show what they hold in the update after their show: from here on the screens alone hold them.
    void Updated();
    // From the main menu, outside a level: the book screen shown once the pictures that it and its page turn in
    // show are decoded off the main thread, the window keeping its frame meanwhile, as ShowDecoded does. During a
    // level, Show.
    void ShowBookScreen(ScreenSlot slot);
    // The page turn of PageTurner::Turn, once the pictures that the page and the turning sheet show are decoded
    // off the main thread: at once when they are held already.
    void TurnDecoded(KCCandyWidget* page, bool backwards, std::optional<ScreenSlot> target);
    // Leaves a book screen for where it was opened from: during a level the pause menu's page turns back in (the
    // screen and the pause menu get "onshiftleft" and the pause menu takes the keys); otherwise the menu page, once
    // the pictures its turn shows are decoded, as ShowDecoded does.
    void Back(KCCandyWidget& from);

    // A café board is there to play on.
    bool HasLevel() const;
    // A level runs (paused or not).
    bool IsLevelPlaying() const;
    // Starts a level on the board (which shows the load screen first).
    void StartLevel(int level, bool survival, bool hard);
    // The level a click may start next: its load screen is made ready ahead (KCBoard_Game::PrepareLevelStart).
    void PrepareLevel(int level, bool survival);
    // The board in front of the other screens.
    void BringLevelToFront();
    // The hard mode the board starts its next career level in.
    void SetHardMode(bool hard);
    // The keys go to the board.
    void FocusLevel();
    // One event of play to the café's trace, printf-style; nothing without a board or when nobody listens.
    void Trace(const char* format, ...) const __attribute__((format(printf, 2, 3)));

private:
    struct Coming;

    // Runs then once the pictures (unlocked handles) are decoded off the main thread, after the screens coming;
    // at once when they are all held already, or in a game that decodes no pictures.
    void WhenDecoded(std::vector<ImageHandle> pictures, std::function<void()> then);
    // The pictures the slot's screen shows as it comes.
    void AddComingPictures(ScreenSlot slot, std::vector<ImageHandle>& pictures) const;
    // Decoded pictures a show takes over, locked until the next update (see Updated).
    void HoldUntilUpdate(const std::vector<ImageHandle>& pictures);

    KCEngine& mEngine;
    const ScreenTable& mScreens;
    PageTurner& mPages;
    std::unique_ptr<Coming> mComing;
    // DecodeMainMenuAhead's decoder and its pictures, until the menu's show.
    std::unique_ptr<PicturePreloader> mMenuAhead;
    std::vector<ImageHandle> mMenuAheadPictures;
    std::vector<ImageHandle> mHeldUntilUpdate;  // locked
};
