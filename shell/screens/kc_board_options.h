#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/kc_dialog.h"
#include "shell/app/screen_links.h"

class KCButton;
class KCCheckBox;
class KCSlider;

// The options dialog (ui.xml "options"), over the menu or over the pause menu: mute and full-screen boxes and the
// sound and music sliders (0..100). Sound changes are heard at once; cancel puts back the values the dialog
// opened with, apply keeps the new ones and writes the save file.
class KCBoard_Options : public KCDialog {
public:
    static constexpr int kMaxVolume = 100;

    KCBoard_Options(const ScreenLinks& links, XmlNode uiRoot);

    // The mute box and the sliders go into the save file's header in memory and from there to the mixer (silence
    // while muted). The full-screen box waits for apply. Runs every update.
    void PreviewVolumes();

    // The controls from the screen mode and the save file, remembered for cancel; in front with the focus.
    void OnShow() override;
    // During a level the focus goes back to the board.
    void OnHide() override;
    void Activate() override;
    // The dialog's update, then PreviewVolumes.
    void Update() override;
    // "cancel" restores, "apply" keeps and saves; either closes the dialog.
    void OnButton(intptr_t id) override;
    // Recognises the parts by name as the dialog is built.
    void AddChild(const std::string& name, KCCandyWidget* child) override;
    using KCDialog::AddChild;
    // A part leaving the tree is forgotten.
    void RemoveChild(Plix::Widget* widget) override;

private:
    // The controls back to what the dialog opened with.
    void RestoreControls();
    // The values the controls show become the ones cancel returns to.
    void RememberControls();

    ScreenLinks mLinks;
    KCCheckBox* mMuteBox = nullptr;
    KCCheckBox* mFullScreenBox = nullptr;
    KCButton* mCancel = nullptr;
    KCButton* mApply = nullptr;
    KCSlider* mSoundSlider = nullptr;
    KCSlider* mMusicSlider = nullptr;

    // What cancel puts back.
    int mReturnSoundVolume = kMaxVolume;
    int mReturnMusicVolume = kMaxVolume;
    bool mReturnFullScreen = false;
    bool mReturnMute = false;
};
