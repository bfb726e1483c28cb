#pragma once

#include <string>

// One sound effect of the configuration: its file, group and loop flag, and the library's sample once loaded
// (0 while not loaded, and always without a sound device). Pauses nest: the sample is paused while its pause
// count is above 0. Deleting it stops and unloads it.
class SoundSample {
public:
    SoundSample(std::string path, int groupId, bool loop);
    ~SoundSample();
    SoundSample(const SoundSample&) = delete;
    SoundSample& operator=(const SoundSample&) = delete;

    // Loads the file when sound is available; a file that does not load is skipped with a log line.
    void LoadFile();

    // Fire and forget, at the effects volume.
    void Play();
    void Stop();
    void Pause();
    // A resume without a pause before it is ignored.
    void Resume();

    int Handle() const { return mHandle; }
    const std::string& Path() const { return mPath; }
    int GroupId() const { return mGroupId; }
    bool Loop() const { return mLoop; }
    int PauseCount() const { return mPauseCount; }

private:
    std::string mPath;
    int mGroupId;
    bool mLoop;
    int mHandle = 0;
    int mPauseCount = 0;
};

// True when the developer settings ask for the sound and music plays to be logged.
bool SoundLogWanted();
