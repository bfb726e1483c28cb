#pragma once

#include "shell/save/prefs_settings_target.h"

class KCEngine;

// The save file's settings applied to the running engine: its sound manager, its music and its screen mode.
class EnginePrefsSettings : public PrefsSettingsTarget {
public:
    explicit EnginePrefsSettings(KCEngine& engine) : mEngine(engine) {}

    void SetSoundVolume(int volume) override;
    void SetMusicVolume(int volume) override;
    void SetWindowed(bool windowed) override;

private:
    KCEngine& mEngine;
};
