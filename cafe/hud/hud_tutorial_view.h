#pragma once

#include "cafe/tutorial/tutorial_hud.h"

class KBoard_Hud;

// The tutorial on the HUD: its dialogs are the HUD's children named "tutorial…", the skip panel is
// "skip_tutorial_dlg" and the overlay "tutor_reset_widget"; a part the HUD lacks shows nothing.
class HudTutorialView final : public TutorialHud {
public:
    explicit HudTutorialView(KBoard_Hud& hud) : mHud(hud) {}

    void ShowDialog(const std::string& name, bool on) override;
    bool HasDialog(const std::string& name) override;
    void HideAllDialogs() override;
    void NudgeShownDialogs() override;
    void ShowSkipPanel(bool on) override;
    void ShowOverlay(bool on) override;
    void SetOverlayAlpha(float alpha) override;

private:
    KBoard_Hud& mHud;
};
