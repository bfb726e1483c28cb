#pragma once

#include <string>

// What the tutorial shows: its dialogs, the skip panel and the overlay that fades in over the scene while it is
// reset. The café's view gives the HUD's (HudTutorialView); tools and tests hand in their own.
class TutorialHud {
public:
    virtual ~TutorialHud() = default;

    // Shows or hides the tutorial dialog of that name; a name the HUD does not have is ignored.
    virtual void ShowDialog(const std::string& name, bool on) = 0;
    virtual bool HasDialog(const std::string& name) = 0;
    // Every tutorial dialog of the HUD hidden.
    virtual void HideAllDialogs() = 0;
    // The dialogs on screen give a little shake (a click the tutorial refused).
    virtual void NudgeShownDialogs() = 0;
    // The panel with the skip button.
    virtual void ShowSkipPanel(bool on) = 0;
    // The overlay: shown or hidden, and its opacity (0..1).
    virtual void ShowOverlay(bool on) = 0;
    virtual void SetOverlayAlpha(float alpha) = 0;
};

// Shows nothing and has no dialog: the tutorial of a café without a view.
class NullTutorialHud final : public TutorialHud {
public:
    void ShowDialog(const std::string&, bool) override {}
    bool HasDialog(const std::string&) override { return false; }
    void HideAllDialogs() override {}
    void NudgeShownDialogs() override {}
    void ShowSkipPanel(bool) override {}
    void ShowOverlay(bool) override {}
    void SetOverlayAlpha(float) override {}
};
