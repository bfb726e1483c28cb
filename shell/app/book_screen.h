#pragma once

#include <vector>

#include "engine/textures/image_handle.h"

class KCCandyWidget;

// A screen of the game's book (the main menu, the help book, the career map, the survival picker, the high
// scores), which the page turner brings in: each hook is told the book the turning page lies in.
class BookScreen {
public:
    // Before its show, outside a level: sets up the parts the show brings in, so that the pictures gathered to be
    // decoded ahead (Navigator::ShowBookScreen) are those it shows.
    virtual void PrepareShow() {}
    // The pictures (unlocked handles) that its show or its turn in brings in from parts hidden as it is asked for
    // (a first page, tabs shown as the turn ends), decoded ahead with those it shows.
    virtual void AddShowPictures(std::vector<ImageHandle>& pictures) { (void)pictures; }
    // A page turn starts, whichever screen it brings in.
    virtual void OnPageTurnStart() {}
    // A turn to this screen starts (the screen is visible by then), takes a step, and ends (the screen is then
    // the book's only one shown).
    virtual void OnTurnInStart(KCCandyWidget* book) { (void)book; }
    virtual void OnTurnInStep(KCCandyWidget* book) { (void)book; }
    virtual void OnTurnInEnd() {}

protected:
    ~BookScreen() = default;
};
