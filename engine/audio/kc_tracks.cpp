/*
 * Keeps play lists of music tracks. The base class owns the tracks and remembers the one playing
 * in mCurrent. The step-by-step and random lists differ only in how Next picks a track, while the
 * sync list overrides all four controls to act on every track at once. Play asks Next for a track
 * and plays it. Stop clears mCurrent, so Resume and Pause do nothing until the next Play.
 * CreateTracks picks the class by its type string.
 */
#include "engine/audio/kc_tracks.h"

#include <algorithm>
#include <utility>

#include "engine/app/engine_log.h"
#include "engine/app/cosmetic_random.h"
#include "engine/audio/music_track.h"

KCTracks::KCTracks() = default;

KCTracks::~KCTracks() = default;

void KCTracks::Play()
{
    mCurrent = Next();
    // A null from Next, as in the base class or with an empty list, leaves nothing playing.
    if (!mCurrent)
        return;
    LogMessage("KCTracks::Play: Current track is '%s'", mCurrent->Path().c_str());
    mCurrent->Play(true);
}

void KCTracks::Stop()
{
    if (!mCurrent)
        return;
    LogMessage("KCTracks::Stop: Current track is '%s'", mCurrent->Path().c_str());
    mCurrent->Stop(true);
    // With mCurrent cleared, a later Resume or Pause has no track to act on.
    mCurrent = nullptr;
}

void KCTracks::Resume()
{
    if (!mCurrent)
        return;
    LogMessage("KCTracks::Resume: Current track is '%s'", mCurrent->Path().c_str());
    mCurrent->Resume();
}

void KCTracks::Pause()
{
    if (!mCurrent)
        return;
    LogMessage("KCTracks::Pause: Current track is '%s'", mCurrent->Path().c_str());
    mCurrent->Pause();
}

void KCTracks::Add(std::unique_ptr<MusicTrack> track) { mTracks.push_back(std::move(track)); }

// The base class has no picking rule, so its Play never plays anything.
MusicTrack* KCTracks::Next() { return nullptr; }

MusicTrack* KCTracksStepByStep::Next()
{
    if (mTracks.empty())
        return nullptr;
    // The cursor wraps around: with three tracks it gives 0, 1, 2, then 0 again.
    if (mCursor >= mTracks.size())
        mCursor = 0;
    return mTracks[mCursor++].get();
}

void KCTracksRandom::Add(std::unique_ptr<MusicTrack> track)
{
    // The pointer is taken before the move, which empties track. The list keeps ownership, so the
    // pointer stays valid.
    mPool.push_back(track.get());
    KCTracks::Add(std::move(track));
}

MusicTrack* KCTracksRandom::Next()
{
    if (mTracks.empty())
        return nullptr;
    // A lone track is always returned, and the pool is not used.
    if (mTracks.size() == 1)
        return mTracks.front().get();
    // Worked example with tracks A, B and C: draws take B and then A, leaving {C}. C is returned
    // and the pool refills to {A, B}. Each later round holds one track fewer than the list.
    if (mPool.size() == 1) {
        // The round's last track; the next round starts without it, so that it does not play twice running.
        MusicTrack* last = mPool.front();
        mPool.clear();
        for (const auto& track : mTracks) {
            if (track.get() != last)
                mPool.push_back(track.get());
        }
        return last;
    }
    float r = 1.0f;
    // A draw equal to kEngineRandomMax gives r = 1, which would index one past the pool, so it is
    // drawn again.
    while (r == 1.0f)
        r = static_cast<float>(CosmeticRandom()) / kEngineRandomMax;
    // With 3 tracks in the pool and r = 0.7, the index is 2. min still guards against rounding.
    const std::size_t index = std::min(static_cast<std::size_t>(r * static_cast<float>(mPool.size())), mPool.size() - 1);
    MusicTrack* picked = mPool[index];
    // The picked track leaves the pool and is not played again this round.
    mPool.erase(mPool.begin() + static_cast<std::ptrdiff_t>(index));
    return picked;
}

void KCTracksSync::Play()
{
    // The sync list never sets mCurrent, so Current() stays null for it.
    for (const auto& track : mTracks)
        track->Play(true);
    LogTracks("Play");
}

void KCTracksSync::Stop()
{
    for (const auto& track : mTracks)
        track->Stop(true);
    LogTracks("Stop");
}

void KCTracksSync::Resume()
{
    for (const auto& track : mTracks)
        track->Resume();
    LogTracks("Resume");
}

void KCTracksSync::Pause()
{
    for (const auto& track : mTracks)
        track->Pause();
    LogTracks("Pause");
}

void KCTracksSync::LogTracks(const char* operation) const
{
    // Each path is logged quoted, on its own line.
    std::string list = "\n";
    for (const auto& track : mTracks)
        list += "'" + track->Path() + "'\n";
    LogMessage("\nKCTracksSync::%s: The tracks are %s", operation, list.c_str());
}

std::unique_ptr<KCTracks> CreateTracks(const std::string& type)
{
    // Only exact, case-sensitive matches count. A null result makes LoadMusic log and skip the
    // stream.
    if (type == "random")
        return std::make_unique<KCTracksRandom>();
    if (type == "sync")
        return std::make_unique<KCTracksSync>();
    if (type == "stepbystep")
        return std::make_unique<KCTracksStepByStep>();
    return nullptr;
}
