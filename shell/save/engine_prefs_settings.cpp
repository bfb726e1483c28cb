/*
 * Passes each saved setting on to the engine. A volume is dropped when the engine has no sound
 * manager or no music.
 */
#include "shell/save/engine_prefs_settings.h"

#include "engine/app/kc_engine.h"
#include "engine/audio/kc_music.h"
#include "engine/audio/sound_manager.h"

void EnginePrefsSettings::SetSoundVolume(int volume) {
    if (SoundManager* sounds = mEngine.GetSoundManager()) sounds->SetVolume(volume);
}

void EnginePrefsSettings::SetMusicVolume(int volume) {
    if (KCMusic* music = mEngine.GetMusic()) music->SetVolume(volume);
}

void EnginePrefsSettings::SetWindowed(bool windowed) { mEngine.SetWindowed(windowed); }
