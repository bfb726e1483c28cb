#include "engine/textures/picture_preloader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/textures/kc_image_desc.h"
#include "engine/textures/texture_registry.h"
#include "framework/app/shared_image.h"
#include "framework/draw/image.h"
#include "framework/text/string_convert.h"
#include "platform/system/threads.h"
#include "tests/engine/textures/engine_content.h"
#include "tests/framework/pak/pak_test_util.h"

namespace {

using enginetest::PictureApp;

class PicturePreloaderTest : public testing::Test {
protected:
    PicturePreloaderTest() : here(dir.path())
    {
        for (int i = 0; i < kPictures; ++i)
            enginetest::WritePicture(dir, Name(i), 16 + i, 8, 0xFF102030u + static_cast<std::uint32_t>(i));
        dir.write("tex/broken.png", "not a picture");
    }
    static std::string Name(int i) { return "tex/p" + std::to_string(i) + ".png"; }
    static std::vector<std::string> Names(int from, int to)
    {
        std::vector<std::string> names;
        for (int i = from; i < to; ++i)
            names.push_back(Name(i));
        return names;
    }
    // The shared entry's picture, or null (no entry, or not decoded).
    Plix::Image* Decoded(const std::string& name)
    {
        const auto found = app.SharedImages().find({Plix::StringToUpper(name), std::string()});
        return found == app.SharedImages().end() ? nullptr : found->second->image.load();
    }

    static constexpr int kPictures = 24;
    testing_support::TempDir dir;
    pak_test::CurrentDir here;
    PictureApp app;
};

TEST_F(PicturePreloaderTest, DecodesNowOrAheadOnItsWorkersAndHoldsEachPictureOnce)
{
    PicturePreloader preloader(&app, 3);
    preloader.LoadNow(Names(0, 4));
    for (int i = 0; i < 4; ++i)
        ASSERT_NE(Decoded(Name(i)), nullptr) << Name(i);
    // Names asked for again, an empty name and a picture that does not decode: each held once, nothing lost.
    preloader.LoadAhead(Names(2, kPictures));
    preloader.LoadAhead({"", "tex/broken.png", Name(0)});
    preloader.Wait();
    EXPECT_EQ(preloader.Held(), static_cast<std::size_t>(kPictures) + 1);
    EXPECT_TRUE(preloader.Holds("tex/broken.png"));
    EXPECT_EQ(Decoded("tex/broken.png"), nullptr);
    ASSERT_NE(Decoded(Name(kPictures - 1)), nullptr);
    EXPECT_EQ(Decoded(Name(kPictures - 1))->GetWidth(), 16 + kPictures - 1);

    // A user of a preloaded picture shares the decoded one.
    Plix::SharedImageHandle handle;
    app.GetSharedImage(handle, Name(5), "");
    EXPECT_EQ(handle.GetImage(), Decoded(Name(5)));

    // Cleared, the preloader lets its pictures go: those nobody else holds go with the next clean-up.
    preloader.Clear();
    EXPECT_EQ(preloader.Held(), 0u);
    app.mSharedImagesReleased.store(true);
    app.CleanSharedImages();
    EXPECT_EQ(Decoded(Name(4)), nullptr);
    EXPECT_NE(Decoded(Name(5)), nullptr);
}

// Pictures let go a share at a time: the last held go first, each share freed with the clean-up after it, and
// a name let go is decoded again when it is asked for again.
TEST_F(PicturePreloaderTest, LetsGoOfItsPicturesAShareAtATime)
{
    PicturePreloader preloader(&app, 1);  // one worker: held in the order asked
    preloader.LoadNow(Names(0, 10));
    const auto cleanUp = [this] {
        app.mSharedImagesReleased.store(true);
        app.CleanSharedImages();
    };
    EXPECT_EQ(preloader.LetGoShared(4), 6u);
    cleanUp();
    EXPECT_TRUE(preloader.Holds(Name(5)));
    EXPECT_FALSE(preloader.Holds(Name(6)));
    EXPECT_NE(Decoded(Name(5)), nullptr);
    EXPECT_EQ(Decoded(Name(6)), nullptr) << "a share let go is freed with the clean-up after it";
    preloader.LoadNow({Name(9)});
    EXPECT_NE(Decoded(Name(9)), nullptr) << "a name let go is decoded again";
    EXPECT_EQ(preloader.LetGoShared(100), 0u);
    EXPECT_EQ(preloader.LetGoShared(1), 0u);
    cleanUp();
    EXPECT_EQ(Decoded(Name(0)), nullptr);
}

// The resident kB of the process's mappings of the file (its lines in /proc/self/smaps).
std::size_t ResidentKbOf(const std::string& path)
{
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    std::size_t kb = 0;
    while (std::getline(smaps, line)) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < line.find(' '))
            inside = line.size() >= path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0;
        else if (inside && line.rfind("Rss:", 0) == 0)
            kb += std::stoul(line.substr(4));
    }
    return kb;
}

// Pictures decoded out of an archive leave none of its pages in the process once all that was queued is done,
// though each entry's pages alone are too few to be let go as it closes.
TEST_F(PicturePreloaderTest, TheArchivesPagesGoOnceTheQueueIsDecoded)
{
    std::vector<pak_test::PakFile> files;
    for (int i = 0; i < kPictures; ++i) {
        const std::string name = "tex/a" + std::to_string(i) + ".png";
        const std::uint32_t colour = 0xFF000000u + static_cast<std::uint32_t>(i);
        files.push_back(
            {"tex\\" + name.substr(4), testing_support::readWholeFile(enginetest::WritePicture(dir, name, 64, 64, colour))});
    }
    // Content the pictures do not take, so that the archive spans pages beyond theirs.
    files.push_back({"filler.bin", std::string(std::size_t{1} << 20, 'x')});
    const std::string archive = pak_test::WritePak(dir, "pictures.pak", files);
    std::filesystem::remove_all(dir.file("tex"));
    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile(archive));

    PicturePreloader preloader(&app, 2);
    std::vector<std::string> names;
    for (int i = 0; i < kPictures; ++i)
        names.push_back("tex/a" + std::to_string(i) + ".png");
    preloader.LoadAhead(names);
    preloader.Wait();
    ASSERT_NE(Decoded(names.back()), nullptr);
    EXPECT_EQ(ResidentKbOf(archive), 0u);
}

// Waiting for some of the queued pictures returns once those are decoded, whatever else is still queued; a name
// never queued is not waited for.
TEST_F(PicturePreloaderTest, WaitsForTheNamedPicturesOnly)
{
    PicturePreloader preloader(&app, 2);
    preloader.LoadAhead(Names(0, kPictures));
    const std::vector<std::string> wanted = {Name(kPictures - 1), Name(3), "tex/never_queued.png", ""};
    preloader.WaitFor(wanted);
    EXPECT_NE(Decoded(Name(kPictures - 1)), nullptr);
    EXPECT_NE(Decoded(Name(3)), nullptr);
    EXPECT_TRUE(preloader.Holds(Name(3)));
    EXPECT_FALSE(preloader.Holds("tex/never_queued.png"));
    preloader.Clear();
    preloader.WaitFor({Name(5)});
}

// The main thread asks for the pictures while the workers decode them, and the level goes while they still do:
// every picture ends up decoded once or not at all, and clearing waits for the decoding under way.
TEST_F(PicturePreloaderTest, AClearWhileDecodingAndUsersMeanwhileAreSafe)
{
    for (int round = 0; round < 3; ++round) {
        PicturePreloader preloader(&app, 2);
        preloader.LoadAhead(Names(0, kPictures));
        std::vector<Plix::SharedImageHandle> users(kPictures);
        for (int i = kPictures - 1; i >= 0; i -= 3)
            app.GetSharedImage(users[static_cast<std::size_t>(i)], Name(i), "");
        if (round == 1)
            preloader.Wait();
        preloader.Clear();
        preloader.LoadAhead(Names(0, 2));
    }
    // Nothing is left decoding once the preloaders are gone; whatever was decoded is one picture per name.
    for (int i = 0; i < kPictures; ++i) {
        if (Plix::Image* image = Decoded(Name(i))) {
            EXPECT_EQ(image->GetWidth(), 16 + i);
        }
    }
}

// The interface's pictures, by their registry handles: decoded on the workers, each once, and held locked until
// the clear, so that a widget locking one on the main thread finds it decoded there.
TEST_F(PicturePreloaderTest, HoldsRegisteredPicturesDecodedOnItsWorkers)
{
    plat::markMainThread();  // so that a decode here would be counted as the main thread's
    TextureRegistry registry(&app);
    for (const char* id : {"a", "b", "broken"})
        ASSERT_TRUE(registry.Register(id, id == std::string("broken") ? "tex/broken.png" : Name(id[0] - 'a')));
    ImageHandle widget = registry.Find("a");
    KCImageDesc& a = *widget.GetDesc();
    KCImageDesc& b = *registry.Find("b").GetDesc();
    const int decodesBefore = app.MainThreadDecodes();

    PicturePreloader preloader(&app, 2);
    preloader.LoadAhead(std::vector<ImageHandle>{registry.Find("a"), registry.Find("b"), registry.Find("broken"),
                                                 registry.Find("a"), ImageHandle()});
    preloader.LoadAhead(Names(2, 6));
    preloader.WaitFor(std::vector<std::string>{});
    EXPECT_EQ(a.GetLockCount(), 1);
    EXPECT_EQ(b.GetLockCount(), 1);
    ASSERT_NE(widget.GetImage(), nullptr);
    EXPECT_EQ(widget.GetImage()->GetWidth(), 16);
    EXPECT_EQ(a.GetLockCount(), 2);
    EXPECT_EQ(registry.Find("broken").GetDesc()->GetImage(), nullptr);
    EXPECT_EQ(app.MainThreadDecodes(), decodesBefore);

    // Cleared, the preloader gives its locks back: the widget's picture stays, the other goes.
    preloader.Clear();
    EXPECT_EQ(a.GetLockCount(), 1);
    EXPECT_NE(a.GetImage(), nullptr);
    EXPECT_EQ(b.GetLockCount(), 0);
    EXPECT_EQ(b.GetImage(), nullptr);
}

// Let go, a registered picture the preloader held goes unless somebody else holds it; the others stay held, and a
// picture let go is decoded again when it is queued again.
TEST_F(PicturePreloaderTest, LettingGoOfSomePicturesKeepsTheRestAndWhatOthersHold)
{
    TextureRegistry registry(&app);
    for (const char* id : {"a", "b", "c"})
        ASSERT_TRUE(registry.Register(id, Name(id[0] - 'a')));
    KCImageDesc& a = *registry.Find("a").GetDesc();
    KCImageDesc& b = *registry.Find("b").GetDesc();
    KCImageDesc& c = *registry.Find("c").GetDesc();
    PicturePreloader preloader(&app, 2);
    const std::vector<ImageHandle> all{registry.Find("a"), registry.Find("b"), registry.Find("c")};
    preloader.LoadAhead(all);
    preloader.WaitFor(all);
    ImageHandle widget = registry.Find("a");
    widget.Lock();

    preloader.LetGo({registry.Find("a"), registry.Find("b"), ImageHandle()});
    EXPECT_EQ(a.GetLockCount(), 1);
    EXPECT_NE(a.GetImage(), nullptr);
    EXPECT_EQ(b.GetLockCount(), 0);
    EXPECT_EQ(b.GetImage(), nullptr);
    EXPECT_EQ(c.GetLockCount(), 1);
    EXPECT_NE(c.GetImage(), nullptr);

    // Let go twice, nothing more goes; queued again, it is held again.
    preloader.LetGo({registry.Find("b")});
    EXPECT_EQ(a.GetLockCount(), 1);
    preloader.LoadAhead(std::vector<ImageHandle>{registry.Find("b")});
    preloader.WaitFor(std::vector<ImageHandle>{registry.Find("b")});
    EXPECT_EQ(b.GetLockCount(), 1);
    EXPECT_NE(b.GetImage(), nullptr);

    widget.Unlock();
    preloader.Clear();
    EXPECT_EQ(a.GetImage(), nullptr);
    EXPECT_EQ(b.GetLockCount(), 0);
    EXPECT_EQ(c.GetLockCount(), 0);
}

// The main thread locks and unlocks a picture while a worker decodes and locks it: whoever decodes, the picture is
// there exactly while somebody holds a lock.
TEST_F(PicturePreloaderTest, ALockAheadRacingTheMainThreadKeepsThePictureWhileLocked)
{
    for (int round = 0; round < 20; ++round) {
        KCImageDesc desc(&app, Name(round % kPictures));
        PicturePreloader preloader(&app, 1);
        preloader.LoadAhead(std::vector<ImageHandle>{ImageHandle(&desc)});
        for (int i = 0; i < 5; ++i) {
            desc.Lock();
            EXPECT_NE(desc.GetImage(), nullptr);
            desc.Unlock();
        }
        preloader.Wait();
        EXPECT_EQ(desc.GetLockCount(), 1);
        EXPECT_NE(desc.GetImage(), nullptr);
        preloader.Clear();
        EXPECT_EQ(desc.GetLockCount(), 0);
        EXPECT_EQ(desc.GetImage(), nullptr);
    }
}

}  // namespace

// An application that owns a preloader the way the engine owns its widgets: in a base part, so that the preloader
// would go only after the destruction of the most derived part had begun. Its decodes are slow and counted.
class OwningApp : public PictureApp {
public:
    ~OwningApp() override { preloader.reset(); }
    std::unique_ptr<Plix::Image> LoadDisplayImage(const std::string& path, bool commit) override
    {
        started.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return PictureApp::LoadDisplayImage(path, commit);
    }

    std::unique_ptr<PicturePreloader> preloader;
    std::atomic<int> started{0};
};

class QuittingApp final : public OwningApp {};

// Slow decodes, each noted with the thread that made it.
// With a helper awaited, the other threads' decodes wait until the helper has made one (for at most a few seconds,
// once): on a loaded machine a new thread may first run after the workers have decoded all it would wait for.
class WitnessApp final : public PictureApp {
public:
    std::unique_ptr<Plix::Image> LoadDisplayImage(const std::string& path, bool commit) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        {
            std::unique_lock<std::mutex> lock(mutex);
            if (tHelper) {
                helped = true;
                changed.notify_all();
            } else if (awaitHelper && !helped) {
                changed.wait_for(lock, std::chrono::seconds(5), [this] { return helped; });
                helped = true;  // waited once: a helper that never comes fails the case below, without a hang
            }
            decodedBy[path] = std::this_thread::get_id();
            ++decodes;
        }
        return PictureApp::LoadDisplayImage(path, commit);
    }

    static thread_local bool tHelper;  // set by the thread expected to help
    bool awaitHelper = false;
    std::mutex mutex;
    std::condition_variable changed;
    bool helped = false;
    std::map<std::string, std::thread::id> decodedBy;
    int decodes = 0;
};
thread_local bool WitnessApp::tHelper = false;

// Decodes, each noted with the nice value of the thread that made it.
class NiceApp final : public PictureApp {
public:
    std::unique_ptr<Plix::Image> LoadDisplayImage(const std::string& path, bool commit) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            niceOf[path] = plat::currentThreadNice();
            batchOf[path] = plat::currentThreadIsBatch();
        }
        return PictureApp::LoadDisplayImage(path, commit);
    }

    std::mutex mutex;
    std::map<std::string, int> niceOf;
    std::map<std::string, bool> batchOf;
};

// The pictures queued for later (a day's later guests) are decoded behind the threads that draw: once told, the
// workers go below the priority they started with, and the thread that told them keeps its own. The workers decode
// as a batch throughout: woken, they do not take the processor from a thread drawing a frame.
TEST_F(PicturePreloaderTest, DecodedBehindOnceToldTheWorkersGiveWay)
{
    NiceApp nice;
    const int started = plat::currentThreadNice();
    if (started > 14)
        GTEST_SKIP() << "started too far below normal to go lower";
    PicturePreloader preloader(&nice, 2);
    preloader.LoadNow(Names(0, 4));
    preloader.DecodeBehind();
    preloader.LoadNow(Names(4, 8));
    EXPECT_EQ(plat::currentThreadNice(), started);
    std::lock_guard<std::mutex> lock(nice.mutex);
    for (int i = 0; i < 8; ++i) {
        const auto found = nice.niceOf.find(Name(i));
        ASSERT_NE(found, nice.niceOf.end()) << Name(i);
        if (i < 4)
            EXPECT_EQ(found->second, started) << Name(i);
        else
            EXPECT_GT(found->second, started) << Name(i) << " decoded after DecodeBehind";
        EXPECT_TRUE(nice.batchOf[Name(i)]) << Name(i);
    }
    EXPECT_FALSE(plat::currentThreadIsBatch());
}

// A registered picture somebody holds already is taken as it is: the worker adds its lock without decoding the
// file a second time.
TEST_F(PicturePreloaderTest, ARegisteredPictureHeldAlreadyIsNotDecodedAgain)
{
    WitnessApp witness;
    KCImageDesc desc(&witness, Name(0));
    desc.Lock();
    Plix::Image* const shown = desc.GetImage();
    ASSERT_NE(shown, nullptr);
    PicturePreloader preloader(&witness, 1);
    const std::vector<ImageHandle> pictures{ImageHandle(&desc)};
    preloader.LoadAhead(pictures);
    preloader.WaitFor(pictures);
    EXPECT_EQ(desc.GetLockCount(), 2);
    EXPECT_EQ(desc.GetImage(), shown);
    {
        std::lock_guard<std::mutex> lock(witness.mutex);
        EXPECT_EQ(witness.decodes, 1);
    }
    preloader.Clear();
    EXPECT_EQ(desc.GetLockCount(), 1);
    desc.Unlock();
}

// A thread that waits for pictures (the level's loader) decodes those it waits for beside the workers, front of
// the queue first, and none it does not wait for; the main thread only waits.
TEST_F(PicturePreloaderTest, AWaitingThreadDecodesWhatItWaitsFor)
{
    plat::markMainThread();
    for (const bool onMain : {false, true}) {
        SCOPED_TRACE(onMain ? "main thread" : "loader");
        WitnessApp witness;
        witness.awaitHelper = !onMain;
        PicturePreloader preloader(&witness, 1);
        preloader.LoadAhead(Names(0, 8));
        std::thread::id waiter = std::this_thread::get_id();
        if (onMain) {
            preloader.WaitFor(Names(0, 4));
        } else {
            std::thread loader([&] {
                waiter = std::this_thread::get_id();
                WitnessApp::tHelper = true;
                preloader.WaitFor(Names(0, 4));
            });
            loader.join();
        }
        std::lock_guard<std::mutex> lock(witness.mutex);
        int byWaiter = 0;
        for (int i = 0; i < 8; ++i) {
            const auto found = witness.decodedBy.find(Name(i));
            if (i < 4) {
                ASSERT_NE(found, witness.decodedBy.end()) << Name(i);
            }
            if (found != witness.decodedBy.end() && found->second == waiter) {
                EXPECT_LT(i, 4) << Name(i) << " was not waited for";
                ++byWaiter;
            }
        }
        if (onMain)
            EXPECT_EQ(byWaiter, 0);
        else
            EXPECT_GT(byWaiter, 0) << "the waiting thread only waited";
    }
}

// The program quits while a worker decodes: the shutdown's start stops the workers, before any part of the
// application goes, and nothing is decoded or queued from then on; the application then goes with its preloader
// still there.
TEST_F(PicturePreloaderTest, TheApplicationsShutdownStopsTheWorkersWhileTheyDecode)
{
    auto quitting = std::make_unique<QuittingApp>();
    std::vector<std::unique_ptr<KCImageDesc>> descs;
    std::vector<KCImageDesc*> pictures;
    for (int i = 0; i < kPictures; ++i) {
        descs.push_back(std::make_unique<KCImageDesc>(quitting.get(), Name(i)));
        pictures.push_back(descs.back().get());
    }
    quitting->preloader = std::make_unique<PicturePreloader>(quitting.get(), 2);
    quitting->preloader->LoadAhead(std::vector<ImageHandle>(pictures.begin(), pictures.end()));
    while (quitting->started.load() == 0)
        std::this_thread::yield();

    quitting->Shutdown();
    const int started = quitting->started.load();
    EXPECT_EQ(quitting->preloader->Held(), 0u);
    for (const auto& desc : descs)
        EXPECT_EQ(desc->GetLockCount(), 0);
    quitting->preloader->LoadAhead(Names(0, kPictures));
    quitting->preloader->LoadAhead(std::vector<ImageHandle>(pictures.begin(), pictures.end()));
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(quitting->started.load(), started) << "decoding after the shutdown started";
    EXPECT_EQ(quitting->preloader->Held(), 0u);

    // A preloader made after the shutdown's start decodes nothing either.
    {
        PicturePreloader late(quitting.get(), 1);
        late.LoadNow({Name(0)});
        EXPECT_EQ(late.Held(), 0u);
    }
    EXPECT_EQ(quitting->started.load(), started);
    descs.clear();
    quitting.reset();
}
