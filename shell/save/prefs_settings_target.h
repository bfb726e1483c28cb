#pragma once

// Where the save file's settings take effect: the mixer's two volumes and the screen mode. The game hands the
// engine's (EnginePrefsSettings); tests hand a recorder.
class PrefsSettingsTarget {
public:
    virtual ~PrefsSettingsTarget() = default;
    // 0..100.
    virtual void SetSoundVolume(int volume) = 0;
    virtual void SetMusicVolume(int volume) = 0;
    // Switches the application to a window or to full screen and records the choice.
    virtual void SetWindowed(bool windowed) = 0;
};
