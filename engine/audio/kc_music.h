#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/xml/xml_node.h"

class KCTracks;
class MusicTrack;

// The engine's music: named streams read from the configuration's "music/stream" elements, one of them current.
// Changing the stream fades the current one out and the new one in; music plays in the library's music group,
// whose volume is the music volume.
class KCMusic {
public:
    KCMusic();
    ~KCMusic();
    KCMusic(const KCMusic&) = delete;
    KCMusic& operator=(const KCMusic&) = delete;

    // On the loading thread; opens no music file. A stream without a name, a name met before, or a track
    // without a path ends the reading there (false; the streams read before it stay); a stream of an unknown
    // type is skipped.
    bool LoadMusic(XmlNode root);
    // An unknown id changes nothing; an empty id only fades the current stream out. Changing to the stream that
    // plays starts it again with its next track.
    void Change(const std::string& id);
    void Resume();
    // Any thread: reads the file of the stream's track, when it has exactly one, for its next start
    // (ReadSoundFileAhead).
    void ReadAhead(const std::string& id) const;
    // The stream's track when it has exactly one, else null.
    MusicTrack* FindSingleTrack(const std::string& name) const;
    // The music volume, 0..100 (held to that range).
    void SetVolume(int volume);

    const std::string& CurrentId() const { return mCurrentId; }
    KCTracks* FindStream(const std::string& name) const;

private:
    std::string mCurrentId;
    std::map<std::string, std::unique_ptr<KCTracks>> mStreams;
};
