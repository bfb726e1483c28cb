// Sound effects by name and group on the recording backend.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/kc_music.h"
#include "engine/audio/sound_channel.h"
#include "engine/audio/sound_manager.h"
#include "engine/audio/sound_sample.h"
#include "tests/engine/audio/sound_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using Calls = std::vector<std::string>;

const char* const kSounds = R"(<root><sounds>
  <sound name="click" group="ui" path="snd/click.wav"/>
  <sound name="steps" group="game" path="snd/steps.wav" loop="1"/>
  <sound name="pour" group="game" path="snd/pour.wav"/>
  <sound name="ping" path="snd/ping.wav"/>
</sounds></root>)";

class SoundManagerTest : public soundtest::SoundTest {
protected:
    int Handle(const char* name) { return manager.FindSample(name)->Handle(); }
    SoundManager manager;
};

TEST_F(SoundManagerTest, GroupsGetIdsInFirstSeenOrderAndALaterSoundTakesTheNameOver)
{
    manager.Load(Root(R"(<root><sounds>
      <sound name="a" group="A" path="a.wav"/>
      <sound name="b" group="B" path="b.wav"/>
      <sound name="a" group="A" path="a2.wav" loop="1"/>
      <sound name="n" path="n.wav"/>
    </sounds></root>)"));
    EXPECT_EQ(manager.GroupId("A"), 1);
    EXPECT_EQ(manager.GroupId("B"), 2);
    EXPECT_EQ(manager.GroupId(""), 3);  // no group attribute: the group with the empty name
    EXPECT_EQ(manager.GroupId("C"), 0);
    // The earlier "a" is never loaded: only the one that holds the name is.
    EXPECT_EQ(backend.CallsStartingWith("LoadSample("), (Calls{"LoadSample(b.wav,2)", "LoadSample(a2.wav,1)",
                                                               "LoadSample(n.wav,3)"}));
    EXPECT_EQ(manager.FindSample("a")->Path(), "a2.wav");
    EXPECT_TRUE(manager.FindSample("a")->Loop());

    // A name taken over by a later reading stops and unloads the sound that had it, playing or not.
    manager.Play("b");
    const int oldB = Handle("b");
    backend.calls.clear();
    manager.Load(Root(R"(<root><sounds><sound name="b" group="B" path="b2.wav"/></sounds></root>)"));
    EXPECT_EQ(backend.calls, (Calls{"StopSample(" + std::to_string(oldB) + ")",
                                    "UnloadSample(" + std::to_string(oldB) + ")", "LoadSample(b2.wav,2)"}));
    EXPECT_TRUE(backend.ActiveChannels().empty());
}

// A configuration of many groups, each met once, and of names each taken over once by the element after it,
// loads in time proportional to its size.
TEST_F(SoundManagerTest, EightyThousandGroupsLoadInAMoment)
{
    constexpr int kGroups = 80000;
    std::string text = "<root><sounds>";
    for (int i = 0; i < kGroups; ++i) {
        const std::string n = std::to_string(i);
        text += "<sound name='s" + std::to_string(i / 2) + "' group='g" + n + "' path='p" + n + "'/>";
    }
    text += "</sounds></root>";
    const XmlNode root = Root(text);

    const auto start = std::chrono::steady_clock::now();
    manager.Load(root);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    for (int i : {0, 1, 4711, kGroups - 1})
        EXPECT_EQ(manager.GroupId("g" + std::to_string(i)), i + 1);
    EXPECT_EQ(manager.FindSample("s4711")->Path(), "p9423");
    const Calls loads = backend.CallsStartingWith("LoadSample(");
    ASSERT_EQ(loads.size(), static_cast<std::size_t>(kGroups / 2));
    EXPECT_EQ(loads[4711], "LoadSample(p9423,9424)");
    // Searching the groups met so far for each new one took close to a minute here.
    EXPECT_LT(elapsed, std::chrono::seconds(10));
}

TEST_F(SoundManagerTest, ALoadEndsWhereItIsAskedToStop)
{
    const XmlNode root = Root(kSounds);
    struct Case {
        const char* what;
        int answersBeforeStop;
        Calls loads;
    };
    // Asked before each of the four elements, then before each of the four files.
    const Case cases[] = {
        {"while the elements are read", 2, {}},
        {"while the files are loaded", 6, {"LoadSample(snd/click.wav,1)", "LoadSample(snd/steps.wav,2)"}},
        {"never", 100, {"LoadSample(snd/click.wav,1)", "LoadSample(snd/steps.wav,2)",
                        "LoadSample(snd/pour.wav,2)", "LoadSample(snd/ping.wav,3)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoundManager loader;
        backend.calls.clear();
        int answers = 0;
        loader.Load(root, [&] { return ++answers > c.answersBeforeStop; });
        EXPECT_EQ(backend.CallsStartingWith("LoadSample("), c.loads);
        EXPECT_EQ(loader.FindSample("pour") != nullptr, c.answersBeforeStop > 2);
    }
}

TEST_F(SoundManagerTest, PlaysByNameInItsGroupAndIgnoresUnknownNames)
{
    backend.missing.insert("snd/ping.wav");
    manager.Load(Root(kSounds));
    backend.calls.clear();
    manager.Play("click");
    manager.Play("steps");  // the manager's plays never loop
    manager.Play("nothing");
    manager.Play("");
    manager.Play("ping");  // did not load: skipped
    EXPECT_EQ(backend.calls, (Calls{"PlaySample(" + std::to_string(Handle("click")) + ",0,1,1,100,50)",
                                    "PlaySample(" + std::to_string(Handle("steps")) + ",0,2,1,100,50)"}));
    EXPECT_EQ(Handle("ping"), 0);
    EXPECT_EQ(manager.CreateChannel("nothing"), nullptr);
}

TEST_F(SoundManagerTest, TheListenerHearsEveryNameAskedForKnownOrNot)
{
    manager.Load(Root(kSounds));
    std::vector<std::string> heard;
    manager.SetPlayListener([&heard](const std::string& name) { heard.push_back(name); });
    backend.calls.clear();
    manager.Play("click");
    manager.Play("nothing");
    manager.Play("");
    auto steps = manager.CreateChannel("steps");
    EXPECT_EQ(manager.CreateChannel("gone"), nullptr);
    EXPECT_EQ(heard, (Calls{"click", "nothing", "channel steps", "channel gone"}));
    // The known sound still plays as before.
    EXPECT_EQ(backend.CallsStartingWith("PlaySample(").size(), 1u);
    manager.SetPlayListener({});
    manager.Play("click");
    EXPECT_EQ(heard.size(), 4u);
}

TEST_F(SoundManagerTest, GroupPausesNestAndTheGlobalPauseLeavesThemAlone)
{
    manager.Load(Root(kSounds));
    manager.Play("click");
    manager.Play("steps");
    const int click = 1, steps = 2;
    backend.calls.clear();

    manager.PauseGroup("game");
    manager.PauseGroup("game");
    manager.PauseGroup("nothing");
    EXPECT_EQ(backend.calls, (Calls{"PauseSample(" + std::to_string(Handle("pour")) + ",1)",
                                    "PauseSample(" + std::to_string(Handle("steps")) + ",1)"}));
    EXPECT_FALSE(backend.IsAudible(steps));

    // Focus lost and regained while the board's dialog is open: the game's sounds stay paused.
    PauseSquall(true);
    EXPECT_FALSE(backend.IsAudible(click));
    PauseSquall(false);
    EXPECT_TRUE(backend.IsAudible(click));
    EXPECT_FALSE(backend.IsAudible(steps));

    manager.ResumeGroup("game");
    EXPECT_FALSE(backend.IsAudible(steps));
    manager.ResumeGroup("game");
    EXPECT_TRUE(backend.IsAudible(steps));

    // A resume without a pause is ignored: the next pause still pauses.
    manager.ResumeGroup("game");
    manager.PauseGroup("game");
    EXPECT_FALSE(backend.IsAudible(steps));
    manager.ResumeGroup("game");

    // All at once nests the same way, per sound.
    manager.PauseGroup("game");
    manager.PauseAll();
    manager.ResumeAll();
    EXPECT_FALSE(backend.IsAudible(steps));
    EXPECT_TRUE(backend.IsAudible(click));

    manager.StopGroup("game");
    EXPECT_EQ(backend.ActiveChannels(), std::vector<int>{click});
}

TEST_F(SoundManagerTest, TheEffectsVolumeIsEveryGroupsAndHeldToItsRange)
{
    manager.Load(Root(kSounds));
    manager.SetVolume(0);
    for (int group : {1, 2, 3})
        EXPECT_EQ(backend.groupVolumes[group], 0) << group;
    manager.Play("click");
    EXPECT_EQ(backend.HeardVolume(1), 0);

    // A playing sound follows the volume: what is heard is the volume, not the volume applied twice.
    manager.SetVolume(40);
    EXPECT_EQ(backend.HeardVolume(1), 40);
    for (auto [given, held] : {std::pair{150, 100}, {-5, 0}, {100, 100}}) {
        manager.SetVolume(given);
        EXPECT_EQ(GetEffectsVolume(), held);
        EXPECT_EQ(backend.groupVolumes[1], held);
    }
}

TEST_F(SoundManagerTest, AChannelRestartsWhatStillPlaysAndNestsItsPauses)
{
    manager.Load(Root(kSounds));
    std::unique_ptr<SoundChannel> channel = manager.CreateChannel("steps");
    ASSERT_NE(channel, nullptr);
    backend.calls.clear();
    channel->Play();
    const int first = channel->Channel();
    channel->Play();
    EXPECT_EQ(backend.CallsStartingWith("PlaySample("),
              Calls{"PlaySample(" + std::to_string(Handle("steps")) + ",1,2,1,100,50)"});
    EXPECT_EQ(backend.CallsStartingWith("ChannelRestart("), Calls{"ChannelRestart(" + std::to_string(first) + ")"});

    // Played out: the next play is a new channel with an id of its own.
    backend.Finish(first);
    channel->Play();
    EXPECT_NE(channel->Channel(), first);
    EXPECT_EQ(backend.CallsStartingWith("PlaySample(").size(), 2u);

    const int id = channel->Channel();
    channel->Pause();
    channel->Pause();
    channel->Resume();
    EXPECT_FALSE(backend.IsAudible(id));
    channel->Resume();
    EXPECT_TRUE(backend.IsAudible(id));

    channel->SetPan(20.9f);
    channel->SetVolume(70.5f);
    EXPECT_EQ(backend.channels[id].pan, 20);
    EXPECT_EQ(backend.channels[id].volume, 70);

    channel.reset();  // stops what it plays
    EXPECT_TRUE(backend.ActiveChannels().empty());
}

TEST_F(SoundManagerTest, UnloadingStopsEverySoundBeforeFreeingIt)
{
    manager.Load(Root(kSounds));
    manager.Play("steps");
    const std::string steps = std::to_string(Handle("steps"));
    backend.calls.clear();
    manager.UnloadAll();
    const Calls& calls = backend.calls;
    const auto stop = std::find(calls.begin(), calls.end(), "StopSample(" + steps + ")");
    const auto unload = std::find(calls.begin(), calls.end(), "UnloadSample(" + steps + ")");
    ASSERT_NE(stop, calls.end());
    ASSERT_NE(unload, calls.end());
    EXPECT_LT(stop, unload);
    EXPECT_EQ(manager.FindSample("steps"), nullptr);
}

// Without a device, or with one that does not open, the game runs silent: nothing but the start-up question
// reaches the library, whatever is played, paused, panned or faded.
TEST(SilentSoundTest, NothingReachesTheLibraryWithoutADevice)
{
    struct Case {
        const char* name;
        bool hasDevice;
        int startResult;
        std::vector<std::string> startCalls;
    };
    const Case cases[] = {
        {"no device", false, 0, {"HasDevice()"}},
        {"device does not open", true, -1, {"HasDevice()", "Start()"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plat::RecordingSoundBackend backend;
        backend.hasDevice = c.hasDevice;
        backend.startResult = c.startResult;
        {
            SoundDevice device(&backend);
            InitSquall();
            EXPECT_FALSE(IsSoundAvailable());
            EXPECT_EQ(backend.calls, c.startCalls);
            backend.calls.clear();

            XmlDocument document;
            ASSERT_TRUE(XmlLoadBytes(std::string(kSounds).insert(6, "<music><stream name='m'><track path='m.ogg'/>"
                                                                    "</stream></music>"),
                                     document));
            const XmlNode root = XmlSelectNode(document.Node(), "root");
            SoundManager manager;
            KCMusic music;
            EXPECT_TRUE(music.LoadMusic(root));
            manager.Load(root);
            EXPECT_EQ(manager.FindSample("click")->Handle(), 0);
            manager.Play("click");
            manager.SetVolume(50);
            manager.PauseGroup("game");
            manager.ResumeGroup("game");
            manager.StopGroup("game");
            std::unique_ptr<SoundChannel> channel = manager.CreateChannel("steps");
            channel->Play();
            channel->Pause();
            channel->Resume();
            channel->SetPan(10);
            channel->SetVolume(10);
            channel->Stop();
            music.Change("m");
            EXPECT_EQ(music.CurrentId(), "m");  // still recorded
            music.SetVolume(30);
            PauseSquall(true);
            RunSoundWorkers(1000);
            music.Change("");
            channel.reset();
            manager.UnloadAll();
        }
        EXPECT_TRUE(backend.calls.empty()) << backend.calls.front();
        StoreEffectsVolume(100);
        StoreMusicVolume(100);
    }
}

TEST(SoundDeviceTest, TheLastReleaseStopsTheLibraryAndNothingReachesItAfterwards)
{
    plat::RecordingSoundBackend backend;
    auto device = std::make_unique<SoundDevice>(&backend);
    EXPECT_FALSE(IsSoundAvailable());  // not before the start
    InitSquall();
    InitSquall();  // a second start only counts
    EXPECT_EQ(backend.CallsStartingWith("Start(").size(), 1u);
    EXPECT_EQ(backend.startedWith.sampleRate, 44100);
    EXPECT_EQ(backend.startedWith.channels, 32);
    EXPECT_TRUE(backend.HasReader());
    device.reset();
    EXPECT_EQ(backend.CallsStartingWith("Shutdown(").size(), 1u);
    EXPECT_FALSE(IsSoundAvailable());
    const std::size_t before = backend.calls.size();
    PauseSquall(true);
    RunSoundWorkers(5);
    EXPECT_EQ(backend.calls.size(), before);
}

TEST(SoundFileTest, SoundFilesAreReadWholeThroughTheArchiveLayer)
{
    testing_support::TempDir dir;
    std::string bytes(70000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    const std::string path = dir.write("snd/long.wav", bytes);
    dir.write("snd/empty.wav", "");

    std::string read;
    EXPECT_TRUE(ReadSoundFile(path, read));
    EXPECT_EQ(read, bytes);
    EXPECT_TRUE(ReadSoundFile(dir.file("snd/empty.wav"), read));
    EXPECT_TRUE(read.empty());
    read = "kept";
    EXPECT_FALSE(ReadSoundFile(dir.file("snd/none.wav"), read));
    EXPECT_FALSE(ReadSoundFile(dir.file("snd"), read));  // a folder is not a file
    EXPECT_EQ(read, "kept");
}

// A file read ahead is what the next read of its path gets, once (the file may have changed since); another path
// is read from its file, and what was read ahead and let go is read anew.
TEST(SoundFileTest, AFileReadAheadIsTakenOnceByItsPath)
{
    testing_support::TempDir dir;
    const std::string track = dir.write("music/a.ogg", "first");
    const std::string other = dir.write("music/b.ogg", "other");

    ReadSoundFileAhead(track);
    dir.write("music/a.ogg", "second");
    std::string read;
    EXPECT_TRUE(ReadSoundFile(other, read));
    EXPECT_EQ(read, "other");
    EXPECT_TRUE(ReadSoundFile(track, read));
    EXPECT_EQ(read, "first");
    EXPECT_TRUE(ReadSoundFile(track, read));
    EXPECT_EQ(read, "second") << "taken once";

    ReadSoundFileAhead(track);
    ReadSoundFileAhead(other);  // replaces it
    dir.write("music/a.ogg", "third");
    EXPECT_TRUE(ReadSoundFile(track, read));
    EXPECT_EQ(read, "third");
    ForgetSoundFileAhead();
    dir.write("music/b.ogg", "changed");
    EXPECT_TRUE(ReadSoundFile(other, read));
    EXPECT_EQ(read, "changed");

    // A file that does not read holds nothing.
    ReadSoundFileAhead(dir.file("music/none.ogg"));
    read = "kept";
    EXPECT_FALSE(ReadSoundFile(dir.file("music/none.ogg"), read));
    EXPECT_EQ(read, "kept");

    // Read ahead on one thread while another reads: the other gets its file, and the one read ahead is there.
    std::thread ahead([&track] { ReadSoundFileAhead(track); });
    std::string meanwhile;
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(ReadSoundFile(other, meanwhile));
        EXPECT_EQ(meanwhile, "changed");
    }
    ahead.join();
    dir.write("music/a.ogg", "fourth");
    EXPECT_TRUE(ReadSoundFile(track, read));
    EXPECT_EQ(read, "third");
}

}  // namespace
