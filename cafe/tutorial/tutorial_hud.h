#pragma once

#include <string>

class KCCandyWidget;

// What the tutorial shows on the HUD: its dialogs, the skip panel and the overlay of the scene reset. The game's
// is the café board's HUD (BoardTutorialHud); tools and tests hand in their own.
class TutorialHud {
public:
    virtual ~TutorialHud() = default;

    // Shows or hides the tutorial dialog of that name; a name the HUD does not have is ignored.
    virtual void ShowDialog(const std::string& name, bool on) = 0;
    virtual bool HasDialog(const std::string& name) = 0;
    // Every tutorial dialog of the HUD hidden.
    virtual void HideAllDialogs() = 0;
    // The panel with the skip button.
    virtual void ShowSkipPanel(bool on) = 0;
    // The overlay that fades in over the scene while it is reset, or null.
    virtual KCCandyWidget* GetOverlay() = 0;
};

// The café board's HUD. Without a board or a HUD nothing is shown and no dialog exists.
class BoardTutorialHud final : public TutorialHud {
public:
    void ShowDialog(const std::string& name, bool on) override;
    bool HasDialog(const std::string& name) override;
    void HideAllDialogs() override;
    void ShowSkipPanel(bool on) override;
    KCCandyWidget* GetOverlay() override;
};
