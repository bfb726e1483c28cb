#pragma once

class KCCandyWidget;

// The pause menu as a book screen opened from it goes back to it: the page that turns back in.
class PauseMenuPage {
public:
    // The menu's double page; null while it has none.
    virtual KCCandyWidget* GetPage() const = 0;

protected:
    ~PauseMenuPage() = default;
};
