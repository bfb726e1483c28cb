/*
 * The options dialog binds its six controls by name while the description loads, then fills them
 * on show from the screen mode and the save file's header. Every update while visible,
 * PreviewVolumes carries mute and volume changes into the header in memory and to the mixer.
 * Cancel puts the controls back to the remembered values and previews once more so the mixer
 * follows them. Apply copies every present control into the header, then applies and saves.
 */
#include "shell/screens/kc_board_options.h"

#include <algorithm>

#include "engine/app/content_names.h"
#include "engine/app/engine_log.h"
#include "engine/app/kc_engine.h"
#include "engine/audio/kc_music.h"
#include "engine/audio/sound_manager.h"
#include "engine/ui/kc_button.h"
#include "engine/ui/kc_check_box.h"
#include "engine/ui/kc_slider.h"
#include "engine/ui/widget_parts.h"
#include "framework/widgets/widget_manager.h"
#include "shell/app/navigator.h"
#include "shell/save/prefs_file.h"

namespace {

namespace ui = names::ui;
namespace options_ui {

// Any stored volume outside the slider range is pulled in: 130 becomes 100, -5 becomes 0.
int HeldVolume(int volume)
{
    return std::clamp(volume, 0, KCBoard_Options::kMaxVolume);
}

}  // namespace options_ui
}  // namespace

KCBoard_Options::KCBoard_Options(const ScreenLinks& links, XmlNode uiRoot)
    : KCDialog(nullptr, links.engine), mLinks(links)
{
    LoadByName(uiRoot, names::dialog::kOptions);
    // The pointers were filled by AddChild while LoadByName ran, so any still null here name parts
    // the description lacked; every later use checks for null.
    const std::pair<const void*, const char*> parts[] = {
        {mMuteBox, ui::kMuteCheckbox},   {mFullScreenBox, ui::kFullscreenCheckbox}, {mCancel, ui::kCancel},
        {mApply, ui::kApply},            {mSoundSlider, ui::kSndvolSlider},         {mMusicSlider, ui::kMusvolSlider},
    };
    for (const auto& [part, name] : parts) {
        if (!part)
            LogMessage("WARNING: options: no '%s'; the dialog goes without it", name);
    }
    // The slider range is set to match the volume range, so a slider value maps one to one onto a
    // header volume.
    if (mSoundSlider)
        mSoundSlider->SetMax(kMaxVolume);
    if (mMusicSlider)
        mMusicSlider->SetMax(kMaxVolume);
}

void KCBoard_Options::AddChild(const std::string& name, KCCandyWidget* child)
{
    // Checked before the base adds the child: a name already present keeps its first binding, and
    // a null child binds nothing.
    const bool named = child && !FindChild(name);
    KCDialog::AddChild(name, child);
    if (!named)
        return;
    if (name == ui::kMuteCheckbox)
        mMuteBox = BindPart<KCCheckBox>(this, name);
    else if (name == ui::kFullscreenCheckbox)
        mFullScreenBox = BindPart<KCCheckBox>(this, name);
    else if (name == ui::kCancel)
        mCancel = BindPart<KCButton>(this, name);
    else if (name == ui::kApply)
        mApply = BindPart<KCButton>(this, name);
    else if (name == ui::kSndvolSlider)
        mSoundSlider = BindPart<KCSlider>(this, name);
    else if (name == ui::kMusvolSlider)
        mMusicSlider = BindPart<KCSlider>(this, name);
}

void KCBoard_Options::RemoveChild(Plix::Widget* widget)
{
    // Each pointer is compared on its own, and all are cleared before the base removes the widget,
    // so none is left pointing at it.
    if (widget == mMuteBox)
        mMuteBox = nullptr;
    if (widget == mFullScreenBox)
        mFullScreenBox = nullptr;
    if (widget == mCancel)
        mCancel = nullptr;
    if (widget == mApply)
        mApply = nullptr;
    if (widget == mSoundSlider)
        mSoundSlider = nullptr;
    if (widget == mMusicSlider)
        mMusicSlider = nullptr;
    KCDialog::RemoveChild(widget);
}

void KCBoard_Options::OnShow()
{
    if (parent)
        parent->BringChildToFront(this);
    if (Plix::WidgetManager* manager = mEngine ? mEngine->GetWidgetManager() : nullptr)
        manager->SetFocus(this);
    const PrefsHeader& header = mLinks.prefs->GetHeader();
    // Without an engine the box shows unchecked.
    if (mFullScreenBox)
        mFullScreenBox->SetChecked(mEngine && !mEngine->mWindowed);
    if (mMuteBox)
        mMuteBox->SetChecked(header.mute != 0);
    if (mSoundSlider)
        mSoundSlider->SetValue(options_ui::HeldVolume(header.soundVolume));
    if (mMusicSlider)
        mMusicSlider->SetValue(options_ui::HeldVolume(header.musicVolume));
    // Reads back the values just set, which are already clamped, so cancel returns to exactly what
    // the dialog opened with.
    RememberControls();
    if (SoundManager* sounds = mEngine ? mEngine->GetSoundManager() : nullptr)
        sounds->Play(names::sound::kWindowOpen);
}

void KCBoard_Options::OnHide()
{
    if (mLinks.navigator && mLinks.navigator->IsLevelPlaying())
        mLinks.navigator->FocusLevel();
}

void KCBoard_Options::Activate()
{
    KCDialog::Activate();
    const PrefsHeader& header = mLinks.prefs->GetHeader();
    // Taken from the engine and the header directly, since the controls may not be filled yet;
    // OnShow overwrites these from the controls.
    mReturnFullScreen = mEngine && !mEngine->mWindowed;
    mReturnMute = header.mute != 0;
    mReturnSoundVolume = options_ui::HeldVolume(header.soundVolume);
    mReturnMusicVolume = options_ui::HeldVolume(header.musicVolume);
}

void KCBoard_Options::Update()
{
    KCDialog::Update();
    // The controls hold nothing of the player's until the dialog has opened.
    if (IsVisibleInTree())
        PreviewVolumes();
}

void KCBoard_Options::RememberControls()
{
    const PrefsHeader& header = mLinks.prefs->GetHeader();
    mReturnFullScreen = mFullScreenBox ? mFullScreenBox->IsChecked() : mEngine && !mEngine->mWindowed;
    mReturnMute = mMuteBox ? mMuteBox->IsChecked() : header.mute != 0;
    mReturnSoundVolume = mSoundSlider ? mSoundSlider->GetValue() : options_ui::HeldVolume(header.soundVolume);
    mReturnMusicVolume = mMusicSlider ? mMusicSlider->GetValue() : options_ui::HeldVolume(header.musicVolume);
}

void KCBoard_Options::RestoreControls()
{
    if (mFullScreenBox)
        mFullScreenBox->SetChecked(mReturnFullScreen);
    if (mMuteBox)
        mMuteBox->SetChecked(mReturnMute);
    if (mSoundSlider)
        mSoundSlider->SetValue(mReturnSoundVolume);
    if (mMusicSlider)
        mMusicSlider->SetValue(mReturnMusicVolume);
}

void KCBoard_Options::PreviewVolumes()
{
    PrefsHeader& header = mLinks.prefs->GetHeader();
    SoundManager* sounds = mEngine ? mEngine->GetSoundManager() : nullptr;
    KCMusic* music = mEngine ? mEngine->GetMusic() : nullptr;
    // Only a change of the box acts: both mixer volumes drop to 0 when it is checked, or return to
    // the header's volumes when it is cleared. For example, clearing it with soundVolume 70 sets
    // the sounds to 70.
    if (mMuteBox && mMuteBox->IsChecked() != (header.mute != 0)) {
        header.mute = mMuteBox->IsChecked() ? 1 : 0;
        const bool muted = header.mute != 0;
        if (sounds)
            sounds->SetVolume(muted ? 0 : options_ui::HeldVolume(header.soundVolume));
        if (music)
            music->SetVolume(muted ? 0 : options_ui::HeldVolume(header.musicVolume));
    }
    const bool muted = header.mute != 0;
    // A moved slider is always stored in the header, but is heard only while unmuted; a slider
    // moved while muted is heard once the box is cleared.
    if (mSoundSlider && options_ui::HeldVolume(mSoundSlider->GetValue()) != header.soundVolume) {
        header.soundVolume = options_ui::HeldVolume(mSoundSlider->GetValue());
        if (sounds && !muted)
            sounds->SetVolume(header.soundVolume);
    }
    if (mMusicSlider && options_ui::HeldVolume(mMusicSlider->GetValue()) != header.musicVolume) {
        header.musicVolume = options_ui::HeldVolume(mMusicSlider->GetValue());
        if (music && !muted)
            music->SetVolume(header.musicVolume);
    }
}

void KCBoard_Options::OnButton(intptr_t id)
{
    // Button ids are the buttons' addresses; a missing button never matches.
    const auto is = [id](const KCCandyWidget* button) { return button && id == reinterpret_cast<intptr_t>(button); };
    if (is(mCancel)) {
        // The controls go back first, and the preview then brings the header and the mixer back
        // with them; the full-screen box was never previewed, so it has nothing to undo.
        RestoreControls();
        PreviewVolumes();
        Hide();
    } else if (is(mApply)) {
        // The applied values become what a later cancel returns to.
        RememberControls();
        PrefsFile& prefs = *mLinks.prefs;
        PrefsHeader& header = prefs.GetHeader();
        if (mMusicSlider)
            header.musicVolume = options_ui::HeldVolume(mMusicSlider->GetValue());
        if (mSoundSlider)
            header.soundVolume = options_ui::HeldVolume(mSoundSlider->GetValue());
        if (mFullScreenBox)
            header.windowed = mFullScreenBox->IsChecked() ? 0 : 1;
        if (mMuteBox)
            header.mute = mMuteBox->IsChecked() ? 1 : 0;
        // The header holds every control's value before it is applied and written.
        prefs.ApplySettings();
        prefs.Save();
        Hide();
    }
    // The boxes report their clicks here too; they take effect on apply.
}
