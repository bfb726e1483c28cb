#pragma once

#include <memory>
#include <string>

class SoundChannel;

// What the café's rules and items ask of the engine: sounds, the interface's text variables, localised texts and
// the length of the application's update step. The game hands in the engine's (EngineCafeServices); tools and
// tests that hear and show nothing use the silent ones (SilentCafeServices). Main thread.
class CafeServices {
public:
    virtual ~CafeServices() = default;

    // A sound effect by name, once.
    virtual void PlaySound(const std::string& name) = 0;
    // Every sound of the group stops ("game": the level's).
    virtual void StopSoundGroup(const std::string& group) = 0;
    // A hold on a sound that is kept or looped (the heroine's steps, a worker's work); null without one.
    virtual std::unique_ptr<SoundChannel> MakeSoundChannel(const std::string& name) = 0;
    // The interface's text variables.
    virtual void SetTextInt(const std::string& name, int value) = 0;
    virtual void SetText(const std::string& name, const std::u16string& value) = 0;
    // The localised text of the id, as the text table shows it ("$id" for one it lacks).
    virtual std::u16string Text(const std::string& id) = 0;
    // The length of one update step of the application, in milliseconds.
    virtual int FrameTimeMs() const = 0;
};
