/*
 * Reads named music streams from the configuration into a map of play lists, then switches,
 * resumes and pre-reads them by name. mCurrentId names the stream Change last started. Change
 * stops that stream before it starts the next one. SetVolume stores the music volume and passes it
 * on to the library's music group once a library exists.
 */
#include "engine/audio/kc_music.h"

#include <utility>

#include "engine/app/engine_log.h"
#include "engine/audio/kc_tracks.h"
#include "engine/audio/music_track.h"
#include "engine/audio/sound_library.h"
#include "engine/audio/sound_volumes.h"
#include "engine/xml/xml_access.h"
#include "platform/sound/sound_backend.h"

KCMusic::KCMusic() = default;

KCMusic::~KCMusic() = default;

bool KCMusic::LoadMusic(XmlNode root)
{
    const std::vector<XmlNode> streams = XmlSelectNodes(root, "music/stream");
    for (XmlNode element : streams) {
        std::string name;
        if (!XmlGetAttrString(element, u"name", name)) {
            LogMessage("KCMusic::LoadMusic failed. Stream node has no name");
            return false;
        }
        // The check runs before anything is built. The first repeated name ends the whole read,
        // and the streams stored before it stay.
        if (mStreams.count(name) != 0) {
            LogMessage("KCMusic::LoadMusic failed. Stream node with name '%s' already exists", name.c_str());
            return false;
        }
        // type starts as "stepbystep" and is overwritten only if the attribute is read.
        std::string type = "stepbystep";
        XmlGetAttrString(element, u"type", type);
        std::unique_ptr<KCTracks> tracks = CreateTracks(type);
        if (!tracks) {
            LogMessage("KCMusic::LoadMusic failed. Stream node with name '%s' has wrong type '%s'", name.c_str(),
                       type.c_str());
            // An unknown type only logs and moves on to the next stream, unlike a missing name or
            // path.
            continue;
        }
        for (XmlNode trackElement : XmlSelectNodes(element, "track")) {
            std::string path;
            if (!XmlGetAttrString(trackElement, u"path", path)) {
                LogMessage("KCMusic::LoadMusic failed. Stream node '%s' has a track without path", name.c_str());
                // The partly filled list is still a local unique_ptr, so it is destroyed here and
                // this stream is never stored.
                return false;
            }
            tracks->Add(std::make_unique<MusicTrack>(path));
        }
        // A stream is stored only after all of its tracks were read.
        mStreams.emplace(name, std::move(tracks));
    }
    return true;
}

void KCMusic::Change(const std::string& id)
{
    KCTracks* next = FindStream(id);
    // An unknown, non-empty id returns before anything stops, so the current music keeps playing.
    if (!next && !id.empty())
        return;
    if (KCTracks* current = FindStream(mCurrentId)) {
        LogMessage("KCMusic::Change: Stopping music with ID '%s'", mCurrentId.c_str());
        current->Stop();
    }
    // mCurrentId keeps the stopped stream's name.
    if (id.empty())
        return;
    LogMessage("KCMusic::Change: Start playing music with ID '%s'", id.c_str());
    // Changing to the stream already playing stops it and then plays its next track.
    next->Play();
    mCurrentId = id;
}

void KCMusic::Resume()
{
    if (KCTracks* current = FindStream(mCurrentId))
        current->Resume();
}

// Only a stream with exactly one track is read ahead.
void KCMusic::ReadAhead(const std::string& id) const
{
    // The streams and their tracks' paths are read once, before any level loads.
    if (const MusicTrack* track = FindSingleTrack(id))
        ReadSoundFileAhead(track->Path());
}

MusicTrack* KCMusic::FindSingleTrack(const std::string& name) const
{
    const KCTracks* tracks = FindStream(name);
    // A stream with two tracks, or no tracks, gives null.
    return tracks && tracks->Tracks().size() == 1 ? tracks->Tracks().front().get() : nullptr;
}

void KCMusic::SetVolume(int volume)
{
    // The group gets GetMusicVolume's value, read back after storing, not the raw argument.
    // Without a library the volume is only stored.
    StoreMusicVolume(volume);
    if (plat::SoundBackend* library = SoundLibrary())
        library->GroupSetVolume(plat::SoundBackend::kMusicGroup, GetMusicVolume());
}

KCTracks* KCMusic::FindStream(const std::string& name) const
{
    // find is used instead of operator[], so a lookup never inserts an empty entry.
    const auto it = mStreams.find(name);
    return it != mStreams.end() ? it->second.get() : nullptr;
}
