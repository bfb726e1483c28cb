/*
 * Stands in for a sound library in tests: each call is written into calls as text, and its effects
 * are kept in plain maps (samples, channels, group volumes) that tests read back through
 * IsAudible, HeardVolume and the other queries. One recursive mutex guards all state, so a loading
 * thread can run LoadSample while the test thread plays. Workers set by ChannelSetWorker run only
 * inside RunWorkers, driven by the test's clock, and are called with the lock released so they may
 * call back into the backend.
 */
#include "tests/support/fakes/recording_sound_backend.h"

#include <algorithm>
#include <utility>

namespace plat {

// Callers hold mutex_ already. Bools arrive as 0 or 1, so PauseAll(true) is logged as
// "PauseAll(1)", and an empty list gives "Name()".
void RecordingSoundBackend::Log(const std::string& name, std::initializer_list<int64_t> args)
{
    std::string text = name + "(";
    bool first = true;
    for (int64_t value : args) {
        text += (first ? "" : ",") + std::to_string(value);
        first = false;
    }
    calls.push_back(text + ")");
}

bool RecordingSoundBackend::HasDevice()
{
    std::lock_guard lock(mutex_);
    calls.push_back("HasDevice()");
    return hasDevice;
}

int RecordingSoundBackend::Start(const Config& config)
{
    std::lock_guard lock(mutex_);
    calls.push_back("Start()");
    startedWith = config;
    // A negative startResult counts as a failed start and leaves started false, while 0 or more
    // starts it.
    started = startResult >= 0;
    return startResult;
}

void RecordingSoundBackend::Shutdown()
{
    std::lock_guard lock(mutex_);
    calls.push_back("Shutdown()");
    // Channels are only marked inactive, not erased, so their ids stay unused and lookups find
    // them stopped. Samples and workers are dropped, so PlaySample on an older sample returns 0
    // afterwards.
    started = false;
    for (auto& [id, channel] : channels)
        channel.active = false;
    samples.clear();
    workers_.clear();
}

void RecordingSoundBackend::SetFileReader(FileReader reader)
{
    std::lock_guard lock(mutex_);
    calls.push_back("SetFileReader()");
    reader_ = std::move(reader);
}

void RecordingSoundBackend::PauseAll(bool pause)
{
    std::lock_guard lock(mutex_);
    Log("PauseAll", {pause});
    globalPaused = pause;
}

int RecordingSoundBackend::LoadSample(const std::string& path, int groupId)
{
    FileReader reader;
    {
        std::lock_guard lock(mutex_);
        calls.push_back("LoadSample(" + path + "," + std::to_string(groupId) + ")");
        // A path in missing fails before the reader is asked. It returns 0, which no loaded sample
        // gets because ids start at 1.
        if (missing.count(path) != 0)
            return 0;
        reader = reader_;
    }
    // Read outside the lock, as a real library decodes: the main thread plays meanwhile.
    std::string bytes;
    // With no reader set the sample loads without reading anything and no size is recorded; a
    // reader that returns false fails the load with 0.
    if (reader && !reader(path, bytes))
        return 0;
    std::lock_guard lock(mutex_);
    if (reader)
        fileBytes[path] = bytes.size();
    // Sample ids only count up, so none is reused after UnloadSample or Shutdown.
    const int sample = nextSample_++;
    samples[sample] = path;
    return sample;
}

void RecordingSoundBackend::UnloadSample(int sample)
{
    std::lock_guard lock(mutex_);
    Log("UnloadSample", {sample});
    // Stops the sample's channels as StopSample does, then forgets the sample so later PlaySample
    // calls get 0.
    for (auto& [id, channel] : channels) {
        if (channel.sample == sample)
            channel.active = false;
    }
    samples.erase(sample);
}

void RecordingSoundBackend::StopSample(int sample)
{
    std::lock_guard lock(mutex_);
    Log("StopSample", {sample});
    for (auto& [id, channel] : channels) {
        if (channel.sample == sample)
            channel.active = false;
    }
}

void RecordingSoundBackend::PauseSample(int sample, bool pause)
{
    std::lock_guard lock(mutex_);
    Log("PauseSample", {sample, pause});
    // Kept per sample so that a channel started later begins paused too; only channels that are
    // already active change now.
    samplePaused_[sample] = pause;
    for (auto& [id, channel] : channels) {
        if (channel.sample == sample && channel.active)
            channel.paused = pause;
    }
}

int RecordingSoundBackend::PlaySample(int sample, bool loop, int groupId, bool start, int volume, int pan)
{
    std::lock_guard lock(mutex_);
    Log("PlaySample", {sample, loop, groupId, start, volume, pan});
    // An unknown or unloaded sample gets no channel, and 0 is never a channel id. Volume and pan
    // are kept as given here, unclamped, unlike in the setters.
    if (samples.count(sample) == 0)
        return 0;
    Channel channel;
    channel.sample = sample;
    channel.group = groupId;
    channel.loop = loop;
    channel.volume = volume;
    channel.pan = pan;
    // For a sample never paused, samplePaused_[sample] is false. Either start false or a paused
    // sample gives a paused channel.
    channel.paused = !start || samplePaused_[sample];
    const int id = nextChannel_++;
    channels[id] = channel;
    return id;
}

int RecordingSoundBackend::ChannelStatus(int channel)
{
    std::lock_guard lock(mutex_);
    Log("ChannelStatus", {channel});
    const auto it = channels.find(channel);
    // A paused channel still reports 1; only finished, stopped or unknown channels give 0.
    return it != channels.end() && it->second.active ? 1 : 0;
}

void RecordingSoundBackend::ChannelRestart(int channel)
{
    std::lock_guard lock(mutex_);
    Log("ChannelRestart", {channel});
    if (const auto it = channels.find(channel); it != channels.end()) {
        // Revives a channel even after Finish or ChannelStop, and counts each restart of a known
        // id.
        it->second.active = true;
        ++it->second.restarts;
    }
}

void RecordingSoundBackend::ChannelStop(int channel)
{
    std::lock_guard lock(mutex_);
    Log("ChannelStop", {channel});
    if (const auto it = channels.find(channel); it != channels.end())
        it->second.active = false;
}

void RecordingSoundBackend::ChannelPause(int channel, bool pause)
{
    std::lock_guard lock(mutex_);
    Log("ChannelPause", {channel, pause});
    if (const auto it = channels.find(channel); it != channels.end())
        it->second.paused = pause;
}

void RecordingSoundBackend::ChannelSetVolume(int channel, int volume)
{
    std::lock_guard lock(mutex_);
    Log("ChannelSetVolume", {channel, volume});
    if (const auto it = channels.find(channel); it != channels.end())
        it->second.volume = std::clamp(volume, 0, 100);
}

void RecordingSoundBackend::ChannelSetPan(int channel, int pan)
{
    std::lock_guard lock(mutex_);
    Log("ChannelSetPan", {channel, pan});
    if (const auto it = channels.find(channel); it != channels.end())
        it->second.pan = std::clamp(pan, 0, 100);
}

void RecordingSoundBackend::ChannelSetWorker(int channel, Worker worker, int periodMs)
{
    std::lock_guard lock(mutex_);
    if (worker)
        Log("ChannelSetWorker", {channel, periodMs});
    else
        calls.push_back("ChannelSetWorker(" + std::to_string(channel) + ",none)");
    // A channel has at most one worker: the old one is removed, and a null worker only removes it.
    std::erase_if(workers_, [channel](const WorkerEntry& entry) { return entry.channel == channel; });
    if (worker)
        workers_.push_back(WorkerEntry{channel, std::move(worker), std::max(periodMs, 1), nowMs_, nextSerial_++});
}

void RecordingSoundBackend::GroupSetVolume(int groupId, int volume)
{
    std::lock_guard lock(mutex_);
    Log("GroupSetVolume", {groupId, volume});
    groupVolumes[groupId] = std::clamp(volume, 0, 100);
}

void RecordingSoundBackend::RunWorkers(uint64_t nowMs)
{
    std::vector<uint64_t> due;
    {
        std::lock_guard lock(mutex_);
        // The clock never goes back, so an earlier nowMs leaves it unchanged.
        nowMs_ = std::max(nowMs_, nowMs);
        // Only serials taken here run in this round, so a worker added while workers run waits for
        // a later call.
        for (const WorkerEntry& entry : workers_)
            due.push_back(entry.serial);
    }
    // A worker may remove or replace itself (or another) while it runs: each call looks its entry up again,
    // and a replaced worker (new serial) waits for its own period.
    for (uint64_t serial : due) {
        // Makes one call per whole period passed. With period 10, lastMs 0 and now 35, the worker
        // runs at 10, 20 and 30, leaving lastMs at 30.
        while (true) {
            Worker worker;
            int channel = 0;
            {
                std::lock_guard lock(mutex_);
                auto it = std::find_if(workers_.begin(), workers_.end(),
                                       [serial](const WorkerEntry& entry) { return entry.serial == serial; });
                if (it == workers_.end() || it->lastMs + static_cast<uint64_t>(it->periodMs) > nowMs_)
                    break;
                it->lastMs += static_cast<uint64_t>(it->periodMs);
                worker = it->worker;
                channel = it->channel;
            }
            // Called with the lock released, so the worker can call the backend's own methods.
            worker(channel);
        }
    }
}

void RecordingSoundBackend::Finish(int channel)
{
    std::lock_guard lock(mutex_);
    if (const auto it = channels.find(channel); it != channels.end())
        it->second.active = false;
}

bool RecordingSoundBackend::IsAudible(int channel) const
{
    std::lock_guard lock(mutex_);
    const auto it = channels.find(channel);
    // A pause by sample, by channel or a global pause each makes the channel inaudible.
    return it != channels.end() && it->second.active && !it->second.paused && !globalPaused;
}

int RecordingSoundBackend::HeardVolume(int channel) const
{
    std::lock_guard lock(mutex_);
    const auto it = channels.find(channel);
    if (it == channels.end() || !it->second.active)
        return 0;
    const auto group = groupVolumes.find(it->second.group);
    // The integer math truncates: volume 33 in a group set to 50 gives 1650 / 100 = 16.
    return it->second.volume * (group != groupVolumes.end() ? group->second : 100) / 100;
}

std::vector<int> RecordingSoundBackend::ActiveChannels() const
{
    std::lock_guard lock(mutex_);
    std::vector<int> ids;
    // The std::map yields ids in ascending order.
    for (const auto& [id, channel] : channels) {
        if (channel.active)
            ids.push_back(id);
    }
    return ids;
}

std::vector<std::string> RecordingSoundBackend::CallsStartingWith(const std::string& prefix) const
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> found;
    for (const std::string& call : calls) {
        if (call.rfind(prefix, 0) == 0)
            found.push_back(call);
    }
    return found;
}

bool RecordingSoundBackend::HasWorker(int channel) const
{
    std::lock_guard lock(mutex_);
    return std::any_of(workers_.begin(), workers_.end(),
                       [channel](const WorkerEntry& entry) { return entry.channel == channel; });
}

}  // namespace plat
