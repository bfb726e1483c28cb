#pragma once

#include <optional>
#include <vector>

#include "engine/textures/image_handle.h"
#include "shell/app/screen_slot.h"

class BookScreen;
class KCCandyWidget;
class KCEngine;
class ScreenTable;

namespace Plix {
class Widget;
}

// The turn of the book's pages by which every book screen comes in and goes: the new page (a dialog with
// "left_page" and "right_page") grows from one edge while the turning sheet ("f_pages" of the page's book, under
// its cover "f_cover") crosses it. When the turn ends, its target is the one book screen shown. The application
// owns it and steps it once an update, by the application's frame time.
class PageTurner {
public:
    static constexpr float kTurnSeconds = 0.7f;
    // A half page of the book; the two halves side by side make the double page.
    static constexpr int kHalfPageWidth = 475;
    static constexpr int kPageHeight = 727;

    PageTurner(KCEngine& engine, const ScreenTable& screens);

    // Starts a turn that reveals page and makes target the book screen shown when it ends (none: every book screen
    // hides, as when the page is a level's pause menu). A turn already running starts over; without a page the
    // target is current at once. Every book screen hears that a turn starts, and the target is shown at once.
    void Turn(KCCandyWidget* page, bool backwards, std::optional<ScreenSlot> target);
    bool IsTurning() const { return mTurning; }
    // Appends a handle (unlocked) to each picture that a turn in the book shows beside its page: the turning
    // sheet's, as the direction has it, and its cover's.
    void AddTurnPictures(KCCandyWidget* book, bool backwards, std::vector<ImageHandle>& pictures) const;
    // One step of the turn running.
    void Update();
    // A widget leaving the tree: a turn of that page stops where it is.
    void Forget(const Plix::Widget* widget);

private:
    void EndTurn();
    BookScreen* Book(ScreenSlot slot) const;

    KCEngine& mEngine;
    const ScreenTable& mScreens;
    bool mTurning = false;
    bool mBackwards = false;
    KCCandyWidget* mPage = nullptr;
    std::optional<ScreenSlot> mTarget;
    float mElapsed = 0.0f;
};
