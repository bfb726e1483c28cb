// Music streams, play lists and fades on the recording backend and a test clock.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/app/cosmetic_random.h"
#include "engine/audio/kc_music.h"
#include "engine/audio/kc_tracks.h"
#include "engine/audio/music_track.h"
#include "tests/engine/app/scripted_random.h"
#include "tests/engine/audio/sound_test_support.h"

namespace {

using Calls = std::vector<std::string>;

// Four streams: one with no type and one track, a three-track step-by-step list, a random one and
// a sync pair.
const char* const kMusic = R"(<root><music>
  <stream name="menu"><track path="m/menu.ogg"/></stream>
  <stream name="cafe" type="stepbystep"><track path="m/a.ogg"/><track path="m/b.ogg"/><track path="m/c.ogg"/></stream>
  <stream name="shuffle" type="random"><track path="m/x.ogg"/><track path="m/y.ogg"/><track path="m/z.ogg"/></stream>
  <stream name="band" type="sync"><track path="m/drums.ogg"/><track path="m/bass.ogg"/></stream>
</music></root>)";

class MusicTest : public soundtest::SoundTest {
protected:
    // The base fixture's SetUp runs first; a failed load stops each test here.
    void SetUp() override
    {
        soundtest::SoundTest::SetUp();
        ASSERT_TRUE(music.LoadMusic(Root(kMusic)));
    }
    // The channel most recently started.
    int LastChannel() const { return backend.channels.empty() ? 0 : backend.channels.rbegin()->first; }
    // Follows the channel to its sample, and the sample to the path the backend recorded for it.
    std::string PathOf(int channel) { return backend.samples[backend.channels[channel].sample]; }

    KCMusic music;
};

TEST_F(MusicTest, StreamsAreReadWithTheirTypesAndTracksWithoutOpeningAFile)
{
    // Loading the configuration makes no backend call: tracks only open a file when they play.
    EXPECT_TRUE(backend.calls.empty());
    ASSERT_NE(music.FindSingleTrack("menu"), nullptr);
    EXPECT_EQ(music.FindSingleTrack("menu")->Path(), "m/menu.ogg");
    EXPECT_EQ(music.FindSingleTrack("cafe"), nullptr);
    EXPECT_EQ(music.FindSingleTrack("nothing"), nullptr);
    EXPECT_NE(dynamic_cast<KCTracksStepByStep*>(music.FindStream("menu")), nullptr);  // no type: step by step
    EXPECT_NE(dynamic_cast<KCTracksRandom*>(music.FindStream("shuffle")), nullptr);
    EXPECT_NE(dynamic_cast<KCTracksSync*>(music.FindStream("band")), nullptr);
    EXPECT_EQ(music.FindStream("cafe")->Tracks().size(), 3u);

    // Type names match exactly: a capital, a trailing space or an empty name give no stream.
    for (auto [type, made] : {std::pair{"stepbystep", true}, {"random", true}, {"sync", true}, {"Random", false},
                              {"", false}, {"sync ", false}})
        EXPECT_EQ(CreateTracks(type) != nullptr, made) << type;
}

TEST(MusicLoadTest, AnErrorEndsTheReadingAndKeepsWhatCameBefore)
{
    struct Case {
        const char* name;
        const char* streams;
        bool result;
        std::set<std::string> read;
    };
    // Each case reads up to three streams a, b and c; a missing or repeated name or a track
    // without a path ends the reading with false, keeping only the streams read before it, while
    // an unknown type only skips that stream.
    const Case cases[] = {
        {"stream without name",
         "<stream name='a'><track path='a'/></stream><stream><track path='b'/></stream><stream name='c'/>", false,
         {"a"}},
        {"name met before",
         "<stream name='a'><track path='a'/></stream><stream name='a'/><stream name='c'/>", false, {"a"}},
        {"wrong type is skipped",
         "<stream name='a' type='loop'><track path='a'/></stream><stream name='c'/>", true, {"c"}},
        {"track without path",
         "<stream name='a'/><stream name='b'><track path='x'/><track/></stream><stream name='c'/>", false, {"a"}},
        {"no music at all", "", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XmlDocument document;
        // An empty list gives a root without a music element, which loads as true with no streams.
        const std::string text = *c.streams ? std::string("<root><music>") + c.streams + "</music></root>" : "<root/>";
        ASSERT_TRUE(XmlLoadBytes(text, document));
        KCMusic music;
        EXPECT_EQ(music.LoadMusic(XmlSelectNode(document.Node(), "root")), c.result);
        for (const char* name : {"a", "b", "c"})
            EXPECT_EQ(music.FindStream(name) != nullptr, c.read.count(name) != 0) << name;
    }
}

TEST_F(MusicTest, StepByStepGoesRoundInFileOrder)
{
    KCTracks& cafe = *music.FindStream("cafe");
    std::vector<std::string> played;
    for (int i = 0; i < 4; ++i)
        played.push_back(cafe.Next()->Path());
    // After the last track the list starts again at the first.
    EXPECT_EQ(played, (std::vector<std::string>{"m/a.ogg", "m/b.ogg", "m/c.ogg", "m/a.ogg"}));
    // An empty list gives no track.
    EXPECT_EQ(KCTracksStepByStep().Next(), nullptr);
}

TEST_F(MusicTest, RandomPlaysEachTrackOfARoundOnceAndNeverOneTwiceRunning)
{
    for (std::uint32_t seed : {1u, 7u, 12345u}) {
        SCOPED_TRACE(seed);
        SeedCosmeticRandom(seed);
        // The shuffle must draw only from the cosmetic source: NoPlayDraws fails the test on any
        // draw from the play's source.
        enginetest::NoPlayDraws noPlay;
        auto shuffle = CreateTracks("random");
        for (const char* path : {"x", "y", "z", "w"})
            shuffle->Add(std::make_unique<MusicTrack>(path));
        std::vector<MusicTrack*> picks;
        for (int i = 0; i < 4000; ++i)
            picks.push_back(shuffle->Next());

        // The first round plays all four; every later round the three that did not end the round before.
        EXPECT_EQ(std::set<MusicTrack*>(picks.begin(), picks.begin() + 4).size(), 4u);
        for (std::size_t round = 4; round + 3 <= picks.size(); round += 3)
            ASSERT_EQ(std::set<MusicTrack*>(picks.begin() + round, picks.begin() + round + 3).size(), 3u) << round;
        std::map<MusicTrack*, int> counts;
        for (std::size_t i = 0; i < picks.size(); ++i) {
            ASSERT_NE(picks[i], nullptr);
            if (i > 0) {
                // No track follows itself, round boundaries included.
                ASSERT_NE(picks[i], picks[i - 1]) << i;
            }
            ++counts[picks[i]];
        }
        // 4000 picks over four tracks give about 1000 each if the shuffle is even.
        for (const auto& [track, count] : counts)
            EXPECT_GT(count, 800) << track->Path();
    }
    auto single = CreateTracks("random");
    single->Add(std::make_unique<MusicTrack>("only"));
    // With one track the no-repeat rule gives way and the same track comes back.
    EXPECT_EQ(single->Next(), single->Next());
    EXPECT_EQ(CreateTracks("random")->Next(), nullptr);
    // Clears the cosmetic source, the same call ScopedCosmeticRandomSource's destructor makes, so
    // later tests do not inherit this one's.
    SetCosmeticRandomSource(nullptr);
}

TEST_F(MusicTest, AFadeInReachesTheMusicVolumeInTwentyStepsOf50MsAndFollowsAVolumeChange)
{
    music.SetVolume(80);
    music.Change("menu");
    const int channel = LastChannel();
    // A single play call is made, and the channel starts silent.
    EXPECT_EQ(backend.CallsStartingWith("PlaySample("), Calls{"PlaySample(1,1,-1,1,0,50)"});
    EXPECT_EQ(backend.HeardVolume(channel), 0);
    std::vector<int> heard;
    for (int step = 0; step < 10; ++step) {
        Advance(50, 50);
        heard.push_back(backend.HeardVolume(channel));
    }
    // Each 50 ms step adds a twentieth of 80, so 4, and ten steps reach 40.
    EXPECT_EQ(heard, (std::vector<int>{4, 8, 12, 16, 20, 24, 28, 32, 36, 40}));

    // Halfway the player turns the music down: the remaining steps rise to the new volume.
    music.SetVolume(40);
    EXPECT_EQ(backend.groupVolumes[-1], 40);
    Advance(450, 50);
    EXPECT_TRUE(backend.HasWorker(channel));
    Advance(50, 50);
    EXPECT_EQ(backend.HeardVolume(channel), 40);
    EXPECT_FALSE(backend.HasWorker(channel));  // done after twenty steps
    EXPECT_FLOAT_EQ(music.FindSingleTrack("menu")->FadeLevel(), 1.0f);

    music.SetVolume(250);
    // A volume above 100 is stored as 100.
    EXPECT_EQ(GetMusicVolume(), 100);
}

TEST_F(MusicTest, AnUnknownIdKeepsTheMusicAndAnEmptyOneFadesItOutInTwentySteps100MsApart)
{
    music.Change("menu");
    Advance(1000);
    const int channel = LastChannel();
    // An unknown id changes nothing: the stream, its channel and the absence of a fade worker stay
    // as they were.
    music.Change("nothing");
    EXPECT_EQ(music.CurrentId(), "menu");
    EXPECT_TRUE(backend.IsAudible(channel));
    EXPECT_FALSE(backend.HasWorker(channel));

    music.Change("");
    // During the fade-out the current id is still the old stream.
    EXPECT_EQ(music.CurrentId(), "menu");
    std::vector<int> heard;
    for (int step = 0; step < 19; ++step) {
        Advance(100, 100);
        heard.push_back(backend.HeardVolume(channel));
    }
    // Twenty steps of 5 from 100: the first leaves 95, the nineteenth leaves 5, and the twentieth
    // silences the channel.
    EXPECT_EQ(heard.front(), 95);
    EXPECT_EQ(heard.back(), 5);
    EXPECT_TRUE(backend.IsAudible(channel));
    EXPECT_NE(music.FindSingleTrack("menu")->Sample(), 0);
    Advance(100, 100);
    EXPECT_FALSE(backend.IsAudible(channel));
    EXPECT_FALSE(backend.HasWorker(channel));
    EXPECT_EQ(music.FindSingleTrack("menu")->Sample(), 0);  // unloaded; the next play loads it again
    EXPECT_EQ(backend.CallsStartingWith("UnloadSample(").size(), 1u);

    music.Change("menu");
    // Playing again loads the sample a second time.
    EXPECT_EQ(backend.CallsStartingWith("LoadSample(").size(), 2u);
}

TEST_F(MusicTest, ChangingToTheStreamThatPlaysKeepsItsOnlyTrackPlaying)
{
    music.Change("menu");
    Advance(500);
    const int first = LastChannel();
    music.Change("menu");  // a level restarted in the same café
    const int second = LastChannel();
    // Restarting the same stream opens a new channel while the old one fades out, and both share
    // one loaded sample: one load, no unload.
    ASSERT_NE(second, first);
    Advance(3000);
    EXPECT_FALSE(backend.IsAudible(first));
    EXPECT_TRUE(backend.IsAudible(second));
    EXPECT_EQ(backend.HeardVolume(second), 100);
    EXPECT_TRUE(backend.CallsStartingWith("UnloadSample(").empty());
    EXPECT_EQ(backend.CallsStartingWith("LoadSample(").size(), 1u);

    // And a change away still fades the new play out and frees the sample at the end.
    music.Change("cafe");
    Advance(2000);
    EXPECT_FALSE(backend.IsAudible(second));
    EXPECT_EQ(backend.CallsStartingWith("UnloadSample(").size(), 1u);
}

TEST_F(MusicTest, ChangingStreamsCrossFadesAndStepsThroughThePlayList)
{
    music.Change("cafe");
    const int a = LastChannel();
    Advance(1000);
    music.Change("shuffle");
    const int shuffled = LastChannel();
    Advance(1000);
    // Both play while one fades out and the other has faded in.
    EXPECT_TRUE(backend.IsAudible(a));
    // a fades out over twenty 100 ms steps and is half done after one second; the shuffle fades in
    // over twenty 50 ms steps and is done after one.
    EXPECT_EQ(backend.HeardVolume(a), 50);
    EXPECT_EQ(backend.HeardVolume(shuffled), 100);
    Advance(1000);
    EXPECT_FALSE(backend.IsAudible(a));

    music.Change("cafe");
    // Each return to the step-by-step stream takes its next track: a, then b, then c.
    EXPECT_EQ(PathOf(LastChannel()), "m/b.ogg");
    music.Change("cafe");
    EXPECT_EQ(PathOf(LastChannel()), "m/c.ogg");
}

TEST_F(MusicTest, ASyncStreamPlaysAndFadesAllItsTracksTogether)
{
    music.Change("band");
    Advance(1000);
    std::vector<int> playing = backend.ActiveChannels();
    // A sync stream plays each of its tracks on its own channel at once.
    ASSERT_EQ(playing.size(), 2u);
    std::set<std::string> paths;
    for (int channel : playing) {
        paths.insert(PathOf(channel));
        EXPECT_EQ(backend.HeardVolume(channel), 100);
    }
    EXPECT_EQ(paths, (std::set<std::string>{"m/drums.ogg", "m/bass.ogg"}));

    // Pausing the stream and resuming through the music object affect both channels.
    music.FindStream("band")->Pause();
    for (int channel : playing)
        EXPECT_FALSE(backend.IsAudible(channel));
    music.Resume();
    for (int channel : playing)
        EXPECT_TRUE(backend.IsAudible(channel));

    music.Change("");
    Advance(2000);
    EXPECT_TRUE(backend.ActiveChannels().empty());
    // Fading out a sync stream unloads both samples.
    EXPECT_EQ(backend.CallsStartingWith("UnloadSample(").size(), 2u);
}

TEST_F(MusicTest, ATrackStartedFullAndStoppedWithFadeTakesTwentySteps100MsApart)
{
    MusicTrack& track = *music.FindSingleTrack("menu");
    // Play(false) starts at full volume with no fade-in.
    track.Play(false);
    const int channel = LastChannel();
    EXPECT_EQ(backend.HeardVolume(channel), 100);
    track.Stop(true);
    // A fading stop takes 5 off per 100 ms step: 5 is left after nineteen steps, and the twentieth
    // silences it.
    Advance(1900, 100);
    EXPECT_EQ(backend.HeardVolume(channel), 5);
    Advance(100, 100);
    EXPECT_FALSE(backend.IsAudible(channel));

    // Stopped without fade: at once, and the sample stays for the next play.
    track.Play(false);
    const int again = LastChannel();
    track.Stop(false);
    EXPECT_FALSE(backend.IsAudible(again));
    EXPECT_NE(track.Sample(), 0);

    // A file that does not load plays nothing and is tried again next time.
    backend.missing.insert("m/a.ogg");
    music.Change("cafe");
    // The missing file leaves the track with no sample and no channel.
    EXPECT_EQ(music.FindStream("cafe")->Current()->Sample(), 0);
    EXPECT_EQ(music.FindStream("cafe")->Current()->Channel(), 0);
}

TEST_F(MusicTest, ATrackDeletedWhileFadingLeavesNoWorkerBehind)
{
    {
        KCMusic other;
        ASSERT_TRUE(other.LoadMusic(Root(kMusic)));
        other.Change("menu");
        // The inner scope destroys this second music object while its fade-in worker is still
        // registered with the shared backend.
        ASSERT_TRUE(backend.HasWorker(LastChannel()));
    }
    // Destroying the object removed its worker.
    EXPECT_FALSE(backend.HasWorker(LastChannel()));
    Advance(1000);  // nothing left to call into
}

}  // namespace
