/*
 * Keeps sound effects by name in mSamples and group ids by group name in mGroups, both filled by
 * Load from the configuration. Load first builds every SoundSample and settles the names, then
 * loads the files of the samples that still hold a name. Play and CreateChannel report each
 * non-empty name to the play listener before looking up the sample. Group calls map the group name
 * to its id and visit every sample that carries it. The destructor deletes all samples, each
 * stopping and unloading its backend sample.
 */
#include "engine/audio/sound_manager.h"

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/audio/sound_channel.h"
#include "engine/audio/sound_library.h"
#include "engine/audio/sound_sample.h"
#include "engine/audio/sound_volumes.h"
#include "engine/xml/xml_access.h"
#include "platform/sound/sound_backend.h"

SoundManager::SoundManager() = default;

SoundManager::~SoundManager()
{
    UnloadAll();
    mGroups.clear();
}

void SoundManager::Load(XmlNode root, const std::function<bool()>& stopRequested)
{
    // An empty stopRequested never stops the load.
    auto stopping = [&stopRequested] { return stopRequested && stopRequested(); };
    // Files are loaded once the names are settled, so that a sound whose name a later element takes over is
    // never loaded only to be thrown away: such a sound's place in the list is emptied (found through its index,
    // taken out before the sound is deleted, so that no later sound at the same address is taken for it).
    std::vector<SoundSample*> added;
    std::unordered_map<const SoundSample*, std::size_t> addedAt;
    XmlForEachNode(root, "sounds/sound", [&](XmlNode element) {
        if (stopping())
            return false;
        std::string name, group, path;
        bool loop = false;
        XmlGetAttrString(element, u"name", name);
        XmlGetAttrString(element, u"group", group);
        XmlGetAttrString(element, u"path", path);
        XmlGetAttrBool(element, u"loop", loop);

        // Groups met as "game", "", "game" get ids 1, 2 and 1; the counter only ever grows.
        auto [entry, isNew] = mGroups.try_emplace(group, 0);
        if (isNew)
            entry->second = ++mLastGroupId;

        auto sample = std::make_unique<SoundSample>(path, entry->second, loop);
        // For a new name this creates an empty slot; for a name already read, the slot holds the
        // earlier sample.
        std::unique_ptr<SoundSample>& slot = mSamples[name];
        // Only an earlier sound from this same load is in addedAt, so only that one is nulled in
        // added and skipped below; a sound from an earlier Load changes nothing here.
        if (const auto earlier = addedAt.find(slot.get()); slot && earlier != addedAt.end()) {
            added[earlier->second] = nullptr;
            addedAt.erase(earlier);
        }
        addedAt.emplace(sample.get(), added.size());
        added.push_back(sample.get());
        // The earlier sound of the name is stopped and unloaded here (its destructor), not left loaded.
        slot = std::move(sample);
        return true;
    });
    // Files load in element order; stopping here leaves the remaining names known but their files
    // unloaded.
    for (SoundSample* sample : added) {
        if (stopping())
            return;
        if (sample)
            sample->LoadFile();
    }
}

void SoundManager::Play(const std::string& name)
{
    if (name.empty())
        return;
    if (mPlayListener)
        mPlayListener(name);
    // An unknown name still reaches the listener but plays nothing.
    if (SoundSample* sample = FindSample(name))
        sample->Play();
}

std::unique_ptr<SoundChannel> SoundManager::CreateChannel(const std::string& name)
{
    if (mPlayListener && !name.empty())
        mPlayListener("channel " + name);
    SoundSample* sample = FindSample(name);
    // The channel holds the raw sample pointer; a later Load taking over the name, or UnloadAll,
    // deletes that sample.
    return sample ? std::make_unique<SoundChannel>(sample) : nullptr;
}

// Each group gets the clamped stored value, so SetVolume(150) gives 100 everywhere.
void SoundManager::SetVolume(int volume)
{
    StoreEffectsVolume(volume);
    if (plat::SoundBackend* library = SoundLibrary()) {
        for (const auto& [name, id] : mGroups)
            library->GroupSetVolume(id, GetEffectsVolume());
    }
}

template <typename Fn>
void SoundManager::ForEachInGroup(const std::string& group, Fn fn)
{
    // No group ever gets id 0 because ids start at 1, so 0 means the group is unknown.
    const int id = GroupId(group);
    if (id == 0)
        return;
    for (const auto& [name, sample] : mSamples) {
        if (sample->GroupId() == id)
            fn(*sample);
    }
}

void SoundManager::PauseGroup(const std::string& group)
{
    ForEachInGroup(group, [](SoundSample& sample) { sample.Pause(); });
}

void SoundManager::ResumeGroup(const std::string& group)
{
    ForEachInGroup(group, [](SoundSample& sample) { sample.Resume(); });
}

void SoundManager::StopGroup(const std::string& group)
{
    ForEachInGroup(group, [](SoundSample& sample) { sample.Stop(); });
}

// These are the same counted pauses the group calls use, so PauseGroup, PauseAll and then
// ResumeAll leave that group paused.
void SoundManager::PauseAll()
{
    for (const auto& [name, sample] : mSamples)
        sample->Pause();
}

void SoundManager::ResumeAll()
{
    for (const auto& [name, sample] : mSamples)
        sample->Resume();
}

void SoundManager::UnloadAll() { mSamples.clear(); }

SoundSample* SoundManager::FindSample(const std::string& name) const
{
    const auto it = mSamples.find(name);
    return it != mSamples.end() ? it->second.get() : nullptr;
}

int SoundManager::GroupId(const std::string& group) const
{
    const auto it = mGroups.find(group);
    return it != mGroups.end() ? it->second : 0;
}
