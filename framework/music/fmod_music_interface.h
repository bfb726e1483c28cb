#pragma once

#include "framework/music/music_interface.h"
#include "platform/sound/music_backend.h"

#include <map>
#include <memory>
#include <string>

namespace Plix {

// The full player over a sound library: module songs and sample songs, fades, per-song and master volume.
// A sample song plays on the library channel numbered by its song id. Samples decoded from OGG files are
// kept as WAV files in a cache folder so that the next load need not decode again.
class FModMusicInterface : public MusicInterface {
public:
    struct SongInfo {
        int sample = 0;
        int module = 0;  // set exactly for module songs
        double volume = 0.0;
        double fadeStep = 0.0;
        double maxVolume = 1.0;
        bool stopWhenFaded = false;
        bool loop = false;
    };

    // cacheDir: where decoded samples are kept ("" = "cached/" in the application's data folder).
    explicit FModMusicInterface(plat::MusicBackend& backend, std::string cacheDir = std::string());
    // The same over a backend of its own (the application's player over the sound library).
    explicit FModMusicInterface(std::unique_ptr<plat::MusicBackend> backend, std::string cacheDir = std::string());
    ~FModMusicInterface() override = default;

    bool LoadSong(int id, const std::string& path) override;
    void PlaySong(int id, int offset, bool noLoop) override;
    void StopSong(int id) override;
    void PauseSong(int id) override;
    void ResumeSong(int id) override;
    void StopAllSongs() override;
    void FadeInSong(int id, int offset, double speed, bool noLoop) override;
    void FadeOutSong(int id, bool stopWhenFaded, double speed) override;
    void FadeOutAllSongs(bool stopWhenFaded, double speed) override;
    void SetSongVolume(int id, double volume) override;
    bool IsSongPlaying(int id) override;
    void SetMasterVolume(double volume) override;
    void Update() override;

    // An intro played once, then the loop part; both must share frequency, channels and bits.
    bool LoadIntroLoopSong(int id, const std::string& introPath, const std::string& loopPath, bool loop);
    // pathWithoutExtension + ".ogg", through the WAV cache.
    bool LoadSampleSong(int id, const std::string& path, bool loop);
    // The sample of path + ".ogg", from the cache when it is there and still matches the OGG file; 0 if none.
    int CacheOggAsWav(const std::string& path);
    // The cache file of a source path (name, then a hash of the whole path, so equal names do not collide).
    std::string CacheFileFor(const std::string& path) const;

    const SongInfo* FindSong(int id) const;
    double GetMasterVolume() const { return mMasterVolume; }

private:
    SongInfo* Find(int id);
    int LibraryVolume(const SongInfo& song) const;
    void ApplyVolume(int id, const SongInfo& song);
    void StopSound(int id, SongInfo& song);

    std::unique_ptr<plat::MusicBackend> mOwnedBackend;  // before mBackend, which may refer to it
    plat::MusicBackend& mBackend;
    std::string mCacheDir;
    std::map<int, SongInfo> mSongs;
    double mMasterVolume = 1.0;
    int mModuleVolumeScale = 100;
    int mSampleVolumeScale = 100;
};

}  // namespace Plix
