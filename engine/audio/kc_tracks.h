#pragma once

#include <memory>
#include <string>
#include <vector>

class MusicTrack;

// A music stream's play list: its tracks in file order and the rule that picks the next one. Play starts the
// next track (fading in), Stop fades the current one out and forgets it.
class KCTracks {
public:
    KCTracks();
    virtual ~KCTracks();
    KCTracks(const KCTracks&) = delete;
    KCTracks& operator=(const KCTracks&) = delete;

    virtual void Play();
    virtual void Stop();
    virtual void Resume();
    virtual void Pause();
    virtual void Add(std::unique_ptr<MusicTrack> track);
    // The track to play next; the base has none.
    virtual MusicTrack* Next();

    const std::vector<std::unique_ptr<MusicTrack>>& Tracks() const { return mTracks; }
    MusicTrack* Current() const { return mCurrent; }

protected:
    std::vector<std::unique_ptr<MusicTrack>> mTracks;
    MusicTrack* mCurrent = nullptr;
};

// "stepbystep": the tracks in file order, round and round.
class KCTracksStepByStep : public KCTracks {
public:
    MusicTrack* Next() override;

private:
    std::size_t mCursor = 0;
};

// "random": a shuffled order without repeats: each round plays the tracks of its pool once, and the last track
// of a round sits the next round out, so that no track plays twice running. Draws from the engine's generator.
class KCTracksRandom : public KCTracks {
public:
    void Add(std::unique_ptr<MusicTrack> track) override;
    MusicTrack* Next() override;

private:
    std::vector<MusicTrack*> mPool;  // the tracks this round has not played yet
};

// "sync": every track at once, started, stopped, paused and resumed together.
class KCTracksSync : public KCTracks {
public:
    void Play() override;
    void Stop() override;
    void Resume() override;
    void Pause() override;

private:
    void LogTracks(const char* operation) const;
};

// The play list of a stream type: "stepbystep", "random" or "sync" (exactly so); null for anything else.
std::unique_ptr<KCTracks> CreateTracks(const std::string& type);
