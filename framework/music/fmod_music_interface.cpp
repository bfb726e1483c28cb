/*
 * Keeps a map of songs by id over a music backend. Each song is either a module, with a nonzero
 * module handle, or a sample played on the channel numbered by its id. Calls on an id that was
 * never loaded do nothing, and IsSongPlaying reports false for one. Volumes sent to the backend
 * are song volume x master volume x a per-kind scale, truncated to int. Fades only set a per-song
 * step, and Update() must be called repeatedly to move volumes, clamp them to [0, maxVolume] and
 * stop songs faded out with stopWhenFaded set. Sample songs load through CacheOggAsWav, which
 * decodes path.ogg once and keeps a WAV copy beside a stamp of the OGG's hash and size.
 */
#include "framework/music/fmod_music_interface.h"

#include "framework/app/app_data_dir.h"
#include "framework/text/path_util.h"
#include "platform/files/file_io.h"
#include "platform/files/paths.h"

#include <cstdio>

namespace Plix {

namespace {

// 64-bit FNV-1a over every byte; used both to keep equal file names apart in cache names and to
// stamp OGG contents.
uint64_t Fnv1a(const std::string& bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    return hash;
}

// Always 16 zero-padded lower-case hex digits; text holds those 16 plus the terminator.
std::string Hex(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// Little-endian, as WAVE headers need; only the low 16 bits of value are written.
void PutU16(std::string& out, uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void PutU32(std::string& out, uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// A canonical 44-byte PCM WAVE header and the data.
std::string WavFile(const plat::MusicBackend::SampleFormat& format, const std::string& pcm) {
    // Bytes per sample frame: 16-bit stereo gives 16 x 2 / 8 = 4, so at 44100 Hz the byte rate
    // written below is 176400.
    const uint32_t block = static_cast<uint32_t>(format.bits * format.channels / 8);
    const uint32_t rate = static_cast<uint32_t>(format.frequency);
    std::string file = "RIFF";
    // The RIFF size counts everything after this field: the 36 remaining header bytes plus the
    // data.
    PutU32(file, static_cast<uint32_t>(pcm.size()) + 36);
    file += "WAVEfmt ";
    // A 16-byte fmt chunk with format tag 1, integer PCM.
    PutU32(file, 16);
    PutU16(file, 1);
    PutU16(file, static_cast<uint32_t>(format.channels));
    PutU32(file, rate);
    PutU32(file, rate * block);
    PutU16(file, block);
    PutU16(file, static_cast<uint32_t>(format.bits));
    file += "data";
    PutU32(file, static_cast<uint32_t>(pcm.size()));
    return file + pcm;
}

}  // namespace

// Only a reference is kept, so the caller's backend must outlive this object.
FModMusicInterface::FModMusicInterface(plat::MusicBackend& backend, std::string cacheDir)
    : mBackend(backend), mCacheDir(std::move(cacheDir)) {}

// The reference binds to the owned object, so backend must not be null.
FModMusicInterface::FModMusicInterface(std::unique_ptr<plat::MusicBackend> backend, std::string cacheDir)
    : mOwnedBackend(std::move(backend)), mBackend(*mOwnedBackend), mCacheDir(std::move(cacheDir)) {}

FModMusicInterface::SongInfo* FModMusicInterface::Find(int id) {
    const auto found = mSongs.find(id);
    return found == mSongs.end() ? nullptr : &found->second;
}

const FModMusicInterface::SongInfo* FModMusicInterface::FindSong(int id) const {
    const auto found = mSongs.find(id);
    return found == mSongs.end() ? nullptr : &found->second;
}

// Example: with the default scale of 100, a song at 0.75 under master 0.5 gives 37.5, sent as 37.
int FModMusicInterface::LibraryVolume(const SongInfo& song) const {
    const int scale = song.module != 0 ? mModuleVolumeScale : mSampleVolumeScale;
    return static_cast<int>(song.volume * mMasterVolume * scale);
}

// Module songs are addressed by their module handle, sample songs by the channel numbered by id.
void FModMusicInterface::ApplyVolume(int id, const SongInfo& song) {
    if (song.module != 0) {
        mBackend.ModuleSetVolume(song.module, LibraryVolume(song));
    } else {
        mBackend.ChannelSetVolume(id, LibraryVolume(song));
    }
}

void FModMusicInterface::StopSound(int id, SongInfo& song) {
    if (song.module != 0) {
        mBackend.ModuleStop(song.module);
    } else {
        mBackend.ChannelStop(id);
    }
}

// Modules skip the WAV cache; a backend result of 0 means failure, and nothing is stored.
bool FModMusicInterface::LoadSong(int id, const std::string& path) {
    const int module = mBackend.LoadModule(path);
    if (module == 0) {
        return false;
    }
    SongInfo song;
    song.module = module;
    mSongs.emplace(id, song);  // an id already loaded keeps its song
    return true;
}

// Playing restarts at maxVolume and cancels any fade, whatever state the song was in. offset and
// noLoop apply only to modules; sample songs loop by their own loop flag.
void FModMusicInterface::PlaySong(int id, int offset, bool noLoop) {
    SongInfo* song = Find(id);
    if (song == nullptr) {
        return;
    }
    song->volume = song->maxVolume;
    song->fadeStep = 0.0;
    if (song->module != 0) {
        mBackend.ModuleSetVolume(song->module, LibraryVolume(*song));
        mBackend.ModuleSetLooping(song->module, !noLoop);
        mBackend.ModulePlay(song->module);
        mBackend.ModuleSetOrder(song->module, offset);
    } else {
        mBackend.ChannelPlay(id, song->sample);
        mBackend.ChannelSetLooping(id, song->loop);
        mBackend.ChannelSetVolume(id, LibraryVolume(*song));
    }
}

// Volume is left where it is, which is 0 for a new or stopped song. Only the step is set, for
// Update to raise it, and a song already playing is not restarted.
void FModMusicInterface::FadeInSong(int id, int offset, double speed, bool noLoop) {
    SongInfo* song = Find(id);
    if (song == nullptr) {
        return;
    }
    song->fadeStep = speed;
    if (song->module != 0) {
        mBackend.ModuleSetVolume(song->module, LibraryVolume(*song));
        mBackend.ModuleSetLooping(song->module, !noLoop);
        if (!mBackend.ModuleIsPlaying(song->module)) {
            mBackend.ModulePlay(song->module);
        }
        // -1 keeps the module's current order; any other offset jumps to it.
        if (offset != -1) {
            mBackend.ModuleSetOrder(song->module, offset);
        }
    } else {
        if (!mBackend.ChannelIsPlaying(id)) {
            mBackend.ChannelPlay(id, song->sample);
            // Looping is set only when the channel starts, so a channel already playing keeps its
            // mode.
            mBackend.ChannelSetLooping(id, song->loop);
        }
        mBackend.ChannelSetVolume(id, LibraryVolume(*song));
    }
}

// Only marks the song. Update lowers the volume by speed per call and acts on stopWhenFaded once
// the volume drops below 0.
void FModMusicInterface::FadeOutSong(int id, bool stopWhenFaded, double speed) {
    if (SongInfo* song = Find(id)) {
        song->stopWhenFaded = stopWhenFaded;
        song->fadeStep = -speed;
    }
}

void FModMusicInterface::FadeOutAllSongs(bool stopWhenFaded, double speed) {
    for (auto& [id, song] : mSongs) {
        song.stopWhenFaded = stopWhenFaded;
        song.fadeStep = -speed;
    }
}

// Volume 0 makes a later FadeInSong rise from silence; fadeStep is not cleared.
void FModMusicInterface::StopSong(int id) {
    if (SongInfo* song = Find(id)) {
        song->volume = 0.0;
        StopSound(id, *song);
    }
}

void FModMusicInterface::StopAllSongs() {
    for (auto& [id, song] : mSongs) {
        song.volume = 0.0;
        StopSound(id, song);
    }
}

// Volume and fade state are kept, and Update goes on moving the volume of a paused song.
void FModMusicInterface::PauseSong(int id) {
    if (SongInfo* song = Find(id)) {
        if (song->module != 0) {
            mBackend.ModuleSetPaused(song->module, true);
        } else {
            mBackend.ChannelSetPaused(id, true);
        }
    }
}

void FModMusicInterface::ResumeSong(int id) {
    if (SongInfo* song = Find(id)) {
        if (song->module != 0) {
            mBackend.ModuleSetPaused(song->module, false);
        } else {
            mBackend.ChannelSetPaused(id, false);
        }
    }
}

void FModMusicInterface::SetSongVolume(int id, double volume) {
    if (SongInfo* song = Find(id)) {
        song->volume = volume;
        ApplyVolume(id, *song);
    }
}

bool FModMusicInterface::IsSongPlaying(int id) {
    const SongInfo* song = Find(id);
    if (song == nullptr) {
        return false;
    }
    return song->module != 0 ? mBackend.ModuleIsPlaying(song->module) : mBackend.ChannelIsPlaying(id);
}

// The new product is pushed to every loaded song at once, whether it is playing or not.
void FModMusicInterface::SetMasterVolume(double volume) {
    mMasterVolume = volume;
    for (const auto& [id, song] : mSongs) {
        ApplyVolume(id, song);
    }
}

// Each call moves every fading song by one step. Example: with maxVolume 1, a volume of 0.9 and a
// step of 0.25 reach 1.15, which is clamped to 1, and the fade ends.
void FModMusicInterface::Update() {
    for (auto& [id, song] : mSongs) {
        if (song.fadeStep == 0.0) {
            continue;
        }
        song.volume += song.fadeStep;
        if (song.volume > song.maxVolume) {
            song.volume = song.maxVolume;
            song.fadeStep = 0.0;
        } else if (song.volume < 0.0) {
            song.volume = 0.0;
            song.fadeStep = 0.0;
            if (song.stopWhenFaded) {
                StopSound(id, song);
            }
        }
        // The volume is sent on every step, including the one that clamps it or stops the song.
        ApplyVolume(id, song);
    }
}

// path has no extension; CacheOggAsWav adds .ogg.
bool FModMusicInterface::LoadSampleSong(int id, const std::string& path, bool loop) {
    const int sample = CacheOggAsWav(path);
    if (sample == 0) {
        return false;
    }
    SongInfo song;
    song.sample = sample;
    song.loop = loop;
    mSongs.emplace(id, song);
    return true;
}

bool FModMusicInterface::LoadIntroLoopSong(int id, const std::string& introPath, const std::string& loopPath,
                                           bool loop) {
    const int intro = CacheOggAsWav(introPath);
    // The loop part is not loaded when the intro failed.
    const int loopPart = intro != 0 ? CacheOggAsWav(loopPath) : 0;
    plat::MusicBackend::SampleFormat introFormat;
    plat::MusicBackend::SampleFormat loopFormat;
    // Short-circuits: formats are read only when both parts loaded, and any mismatch in frequency,
    // channels or bits refuses the pair.
    bool ok = intro != 0 && loopPart != 0 && mBackend.GetSampleFormat(intro, &introFormat) &&
              mBackend.GetSampleFormat(loopPart, &loopFormat) && introFormat.frequency == loopFormat.frequency &&
              introFormat.channels == loopFormat.channels && introFormat.bits == loopFormat.bits;
    int joined = 0;
    if (ok) {
        plat::MusicBackend::SampleFormat format = introFormat;
        format.length = introFormat.length + loopFormat.length;
        // The intro's bytes come first and the loop's follow, so the joined sample holds the intro
        // at its start.
        joined = mBackend.CreateSample(format, mBackend.GetSampleData(intro) + mBackend.GetSampleData(loopPart),
                                       introFormat.length);
        ok = joined != 0;
    }
    // The parts are freed whatever happens to the song, so a refused pair does not keep them loaded.
    if (intro != 0) {
        mBackend.FreeSample(intro);
    }
    if (loopPart != 0) {
        mBackend.FreeSample(loopPart);
    }
    if (!ok) {
        return false;
    }
    SongInfo song;
    song.sample = joined;
    song.loop = loop;
    mSongs.emplace(id, song);
    return true;
}

// Backslashes become slashes, and a path not starting with '/' gets the current directory in front
// before hashing, so a relative and an absolute spelling of one file share a cache name.
std::string FModMusicInterface::CacheFileFor(const std::string& path) const {
    std::string full = path;
    for (char& c : full) {
        if (c == '\\') {
            c = '/';
        }
    }
    if (full.empty() || full[0] != '/') {
        full = AddTrailingSlash(plat::currentDir(), false) + full;
    }
    const std::string dir = mCacheDir.empty() ? GetAppDataDir() + "cached/" : AddTrailingSlash(mCacheDir, false);
    return dir + GetFileName(full, true) + "-" + Hex(Fnv1a(full)) + ".wav";
}

// The OGG is read first to build its stamp. If the stored stamp matches, or the OGG is missing,
// the cached WAV is tried. Otherwise the OGG is decoded, and the WAV and then the stamp are
// written.
int FModMusicInterface::CacheOggAsWav(const std::string& path) {
    const std::string cacheFile = CacheFileFor(path);
    const std::string stampFile = cacheFile + ".src";
    // The cache folder is created up front so the writes below have somewhere to land.
    CreateFolderPath(GetFileDir(cacheFile));

    // The cache serves while it was made from the OGG file as it is now (or when that file is gone).
    std::string source;
    const bool haveSource = plat::readWholeFile(path + ".ogg", &source);
    // Hex hash, a space, then the byte count, so two versions of equal size still differ by hash.
    const std::string stamp = haveSource ? Hex(Fnv1a(source)) + " " + std::to_string(source.size()) : "";
    std::string cachedStamp;
    // With the OGG missing, the cached WAV is used with no stamp check at all.
    if (!haveSource || (plat::readWholeFile(stampFile, &cachedStamp) && cachedStamp == stamp)) {
        if (const int cached = mBackend.LoadSample(cacheFile)) {
            return cached;
        }
    }
    // There is no OGG and no usable cache, so there is nothing to load.
    if (!haveSource) {
        return 0;
    }
    // This decoded handle is returned even when writing the cache fails.
    const int sample = mBackend.LoadSample(path + ".ogg");
    if (sample == 0) {
        return 0;
    }
    plat::MusicBackend::SampleFormat format;
    if (mBackend.GetSampleFormat(sample, &format)) {
        const std::string pcm = mBackend.GetSampleData(sample);
        // Both written whole or not at all; a failure only means the next load decodes again.
        if (!pcm.empty() && plat::writeFileAtomic(cacheFile, WavFile(format, pcm))) {
            // The stamp is written only after the WAV, so it is never written for a WAV whose
            // write failed.
            plat::writeFileAtomic(stampFile, stamp);
        }
    }
    return sample;
}

}  // namespace Plix
