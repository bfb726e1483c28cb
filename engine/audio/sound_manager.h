#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/xml/xml_node.h"

class SoundChannel;
class SoundSample;

// The engine's sound effects by name, read from the configuration's "sounds/sound" elements, each in a named
// group (group ids 1, 2, … in the order the names are first met; a sound without a group is in the group with
// the empty name). Plays are fire and forget; callers that keep a sound make a channel. Group pauses nest (the
// board pauses "game" while a dialog is over it); the global pause of focus loss is the library's own
// (PauseSquall) and leaves them alone. Unknown names and groups are ignored everywhere.
class SoundManager {
public:
    SoundManager();
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // On the loading thread. A later sound of the same name takes the name over; the earlier one is deleted.
    // stopRequested (when given) is asked before every element and every file: once it answers true the load
    // ends there, so that a long one does not hold up the end of the program; what was read so far stays.
    void Load(XmlNode root, const std::function<bool()>& stopRequested = {});

    // Every name asked for, known or not, goes to the play listener first (when one is set).
    void Play(const std::string& name);
    // Hears the name of every Play and CreateChannel, on the caller's thread: tools and headless runs record the
    // sounds of play with it, with or without sound files. Empty: nobody listens.
    using PlayListener = std::function<void(const std::string& name)>;
    void SetPlayListener(PlayListener listener) { mPlayListener = std::move(listener); }
    // A new channel on the sound (the caller owns it), or null for an unknown name.
    std::unique_ptr<SoundChannel> CreateChannel(const std::string& name);

    // The effects volume, 0..100 (held to that range), for every group.
    void SetVolume(int volume);
    void PauseGroup(const std::string& group);
    void ResumeGroup(const std::string& group);
    void StopGroup(const std::string& group);
    void PauseAll();
    void ResumeAll();
    // Stops, unloads and forgets every sound.
    void UnloadAll();

    // The sound of that name, or null.
    SoundSample* FindSample(const std::string& name) const;
    // The id of the group, or 0 when there is none of that name.
    int GroupId(const std::string& group) const;

private:
    template <typename Fn>
    void ForEachInGroup(const std::string& group, Fn fn);

    PlayListener mPlayListener;
    std::map<std::string, std::unique_ptr<SoundSample>> mSamples;
    std::map<std::string, int> mGroups;
    int mLastGroupId = 0;  // the id of the group met last; groups are never forgotten one by one
};
