#pragma once

#include <string>

namespace Plix {

// The music service: songs addressed by an integer id. Volumes are 0..1. This base plays nothing and loads
// nothing: it is the silent player, and the interface the real players implement.
class MusicInterface {
public:
    virtual ~MusicInterface() = default;

    virtual bool LoadSong(int id, const std::string& path) { (void)id, (void)path; return false; }
    virtual void PlaySong(int id, int offset, bool noLoop) { (void)id, (void)offset, (void)noLoop; }
    virtual void StopSong(int id) { (void)id; }
    virtual void PauseSong(int id) { (void)id; }
    virtual void ResumeSong(int id) { (void)id; }
    virtual void StopAllSongs() {}
    virtual void FadeInSong(int id, int offset, double speed, bool noLoop) {
        (void)id, (void)offset, (void)speed, (void)noLoop;
    }
    virtual void FadeOutSong(int id, bool stopWhenFaded, double speed) {
        (void)id, (void)stopWhenFaded, (void)speed;
    }
    virtual void FadeOutAllSongs(bool stopWhenFaded, double speed) { (void)stopWhenFaded, (void)speed; }
    virtual void SetSongVolume(int id, double volume) { (void)id, (void)volume; }
    virtual bool IsSongPlaying(int id) { (void)id; return false; }
    virtual void SetMasterVolume(double volume) { (void)volume; }
    // Once per fixed update.
    virtual void Update() {}
};

// Reports every load as done and plays nothing: the player the application makes unless told otherwise.
class BassMusicInterface : public MusicInterface {
public:
    bool LoadSong(int id, const std::string& path) override { (void)id, (void)path; return true; }
};

}  // namespace Plix
