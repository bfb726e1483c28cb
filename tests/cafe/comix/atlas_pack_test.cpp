#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "cafe/comix/atlas_pack.h"
#include "cafe/comix/comix_description.h"
#include "cafe/comix/comix_image_ref.h"
#include "cafe/comix/kc_comix_object_text.h"
#include "platform/system/threads.h"
#include "tests/cafe/comix/comix_test_support.h"

namespace atlas_pack_test {

namespace {

using comixtest::ComixTest;

constexpr const char* kPack = R"(<atlas_content atlas_count="100000000">
  <image name="comix/intro/bg.png" atlas="0" atlasX="0" atlasY="0" W="32" H="16" offsetX="4" offsetY="2"
         origW="40" origH="20"/>
  <image name="comix/intro/dup.png" atlas="0" atlasX="1" W="1" H="1"/>
  <image name="comix/intro/dup.png" atlas="0" atlasX="2" W="3" H="3"/>
  <image name="comix/intro/far.png" atlas="5" W="8" H="8"/>
  <image name="comix/intro/negative.png" atlas="-1" W="8" H="8"/>
  <image name="comix/intro/wide.png" atlasX="60" atlasY="-7" W="100" H="-3"/>
  <image name="comix/intro/bare.png"/>
</atlas_content>)";

class AtlasTest : public ComixTest {
protected:
    void SetUp() override
    {
        ComixTest::SetUp();
        Write("packs/intro_atlaspack.xml", kPack);
        enginetest::WritePicture(dir_, "packs/intro_00.png", 64, 32, 0xFF00FF00u);
        enginetest::WritePicture(dir_, "packs/intro_02.png", 64, 32, 0xFF0000FFu);  // after a gap: never read
        enginetest::WritePicture(dir_, "comix/intro/loose.png", 12, 6, 0xFFFF0000u);
    }
    // The pack "packs/one": one page of 64 x 32 holding "comix/intro/bg.png".
    void WriteOnePagePack()
    {
        Write("packs/one_atlaspack.xml", R"(<atlas_content atlas_count="1">
          <image name="comix/intro/bg.png" atlas="0" W="32" H="16"/></atlas_content>)");
        enginetest::WritePicture(dir_, "packs/one_00.png", 64, 32, 0xFF00FF00u);
    }
};

TEST_F(AtlasTest, PagesAreCappedAndStopAtTheFirstMissingOne)
{
    comixtest::LogCapture log;
    AtlasPack pack;
    pack.Load("packs/intro", comix_->Services());
    EXPECT_EQ(pack.GetPageCount(), 1);
    EXPECT_EQ(pack.GetEntryCount(), 6u);
    EXPECT_TRUE(log.Has("WARNING: atlas pack 'packs/intro' has 100000000 pages; only 64 are read"));
    EXPECT_TRUE(log.Has("WARNING: atlas pack 'packs/intro' lacks page 1"));

    AtlasPack none;
    none.Load("packs/missing", comix_->Services());
    EXPECT_EQ(none.GetPageCount(), 0);
    EXPECT_EQ(none.GetEntryCount(), 0u);
}

TEST_F(AtlasTest, EntriesAndTheirRectanglesOnThePage)
{
    AtlasPack pack;
    pack.Load("packs/intro", comix_->Services());
    const struct {
        const char* name;
        bool hasPage;
        Rect source;
    } cases[] = {
        {"comix/intro/bg.png", true, Rect(0, 0, 32, 16)},
        {"comix/intro/dup.png", true, Rect(2, 0, 3, 3)},  // the later entry wins
        {"comix/intro/far.png", false, Rect()},
        {"comix/intro/negative.png", false, Rect()},
        {"comix/intro/wide.png", true, Rect(60, 0, 4, 0)},  // held within the page
        {"comix/intro/bare.png", true, Rect(0, 0, 0, 0)},   // missing attributes read 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AtlasEntry* entry = pack.Find(c.name);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(pack.GetPage(entry->page) != nullptr, c.hasPage);
        EXPECT_EQ(pack.GetSourceRect(*entry), c.source);
    }
    const AtlasEntry& bg = *pack.Find("comix/intro/bg.png");
    EXPECT_EQ(bg.offsetX, 4);
    EXPECT_EQ(bg.offsetY, 2);
    EXPECT_EQ(bg.origWidth, 40);
    EXPECT_EQ(bg.origHeight, 20);
    EXPECT_EQ(pack.Find("Comix/Intro/BG.png"), nullptr);  // the pack itself compares exactly
}

TEST_F(AtlasTest, ReferencesResolveToEntriesOrFallBackToTheirFile)
{
    AtlasPack pack;
    pack.Load("packs/intro", comix_->Services());
    ComixImageRef ref;

    ref.Resolve(&pack, "Comix\\Intro\\BG.PNG", comix_->Services());
    ASSERT_NE(ref.GetEntry(), nullptr);
    EXPECT_EQ(ref.GetEntry(), pack.Find("comix/intro/bg.png"));
    EXPECT_EQ(ref.GetEntry()->pack, &pack);
    EXPECT_EQ(ref.GetImage(), pack.GetPage(0));
    EXPECT_EQ(ref.GetWidth(), 40);
    EXPECT_EQ(ref.GetHeight(), 20);
    EXPECT_EQ(ref.GetSourceRect(), Rect(0, 0, 32, 16));
    EXPECT_FLOAT_EQ(ref.GetDisplacement().x, 4.0f);

    ref.Resolve(&pack, "COMIX/intro/Loose.png", comix_->Services());
    EXPECT_EQ(ref.GetEntry(), nullptr);
    ASSERT_NE(ref.GetImage(), nullptr);
    EXPECT_EQ(ref.GetWidth(), 12);
    EXPECT_EQ(ref.GetSourceRect(), Rect(0, 0, 12, 6));
    EXPECT_FLOAT_EQ(ref.GetDisplacement().x, 0.0f);

    ref.Resolve(nullptr, "comix/intro/bg.png", comix_->Services());  // no pack and no such file
    EXPECT_TRUE(ref.IsEmpty());
    EXPECT_EQ(ref.GetImage(), nullptr);
    EXPECT_EQ(ref.GetWidth(), 0);

    ref.Resolve(&pack, "comix/intro/far.png", comix_->Services());
    EXPECT_FALSE(ref.IsEmpty());
    EXPECT_EQ(ref.GetImage(), nullptr);
    EXPECT_EQ(ref.GetSourceRect(), Rect());
}

TEST_F(AtlasTest, PicturesAreDrawnFromTheirPageAboutTheUntrimmedCentre)
{
    Write("cfg/comix.xml", R"(<comixes><comix name="a" atlaspack="packs/intro"><objects>
        <object type="pic" name="trim" file="comix/intro/bg.png" pos="100;50" scale="2"/>
        <object type="pic" name="global" file="comix/intro/loose.png" pos="90;40" offset="10;10" scale="2"
                centerposGlobal="1"/>
        <object type="pic" name="turn" file="comix/intro/loose.png" angle="90" pos="300;200"/>
        <object type="pic" name="far" file="comix/intro/far.png"/>
        <object type="pic" name="masked" file="comix/intro/loose.png" mask="comix/intro/bg.png" pos="7;8"/>
        <object type="pic" name="pinned" file="comix/intro/loose.png" mask="comix/intro/loose.png" pos="7;8"
                staticMask="1" maskStaticPos="30;40"/>
      </objects></comix></comixes>)");
    ASSERT_TRUE(comix_->Load("a"));
    comixtest::MatrixLog screen;
    Plix::Graphics g(&screen);
    comix_->SetVisible(true);
    comix_->Draw(g);
    ASSERT_EQ(screen.draws.size(), 5u);  // the picture on a missing page draws nothing

    // Scaled about the untrimmed picture's centre: the trimmed rectangle lands where it lay in the picture.
    const auto& trim = screen.draws[0];
    EXPECT_EQ(trim.sourceRect, Rect(0, 0, 32, 16));
    const PlixVector2 corner = comixtest::Map(trim.matrix, 0, 0);
    EXPECT_FLOAT_EQ(corner.x + trim.x, 80.0f + 4.0f * 2.0f);
    EXPECT_FLOAT_EQ(corner.y + trim.y, 40.0f + 2.0f * 2.0f);

    // centerposGlobal: about the screen's centre.
    const PlixVector2 global = comixtest::Map(screen.draws[1].matrix, 0, 0);
    EXPECT_FLOAT_EQ(global.x, 512.0f + (100.0f - 512.0f) * 2.0f);
    EXPECT_FLOAT_EQ(global.y, 384.0f + (50.0f - 384.0f) * 2.0f);

    // Turned about its own centre, which stays where it was.
    const Plix::Matrix3x3& turn = screen.draws[2].matrix;
    const PlixVector2 centre = comixtest::Map(turn, 6.0f, 3.0f);
    EXPECT_NEAR(centre.x, 306.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 203.0f, 1e-3f);
    const PlixVector2 right = comixtest::Map(turn, 12.0f, 3.0f);
    EXPECT_NEAR(right.x, 306.0f, 1e-3f);
    EXPECT_NEAR(right.y, 197.0f, 1e-3f);

    // A mask moves with the picture unless it is static.
    const auto& masked = screen.draws[3];
    EXPECT_EQ(masked.mask, comix_->GetAtlas()->GetPage(0));
    EXPECT_EQ(masked.maskSource, Rect(0, 0, 32, 16));
    EXPECT_EQ(masked.maskRect, Rect(4, 2, 40, 20));
    EXPECT_FLOAT_EQ(masked.maskMatrix.m[0][2], 7.0f);
    const auto& pinned = screen.draws[4];
    EXPECT_NE(pinned.mask, nullptr);
    EXPECT_EQ(pinned.maskRect, Rect(0, 0, 12, 6));
    EXPECT_FLOAT_EQ(pinned.maskMatrix.m[0][2], 30.0f);
    EXPECT_FLOAT_EQ(pinned.maskMatrix.m[1][2], 40.0f);
    EXPECT_EQ(g.mSecondImage, nullptr);
}

// A cutscene decoded ahead (behind a day's load, or while the debriefing before it shows) decodes nothing on the
// main thread as it starts, shows the same pictures, and lets them go with itself.
TEST_F(AtlasTest, ACutsceneDecodedAheadDecodesNothingAsItLoads)
{
    WriteOnePagePack();
    Write("cfg/comix.xml", R"(<comixes><comix name="a" atlaspack="packs/one"><objects>
        <object type="pic" name="packed" file="Comix/Intro/BG.png"/>
        <object type="pic" name="loose" file="comix\intro\loose.png" mask="comix/intro/bg.png"/>
        <object type="pic" name="again" file="comix/intro/loose.png" mask="comix/intro/loose.png"/>
        <object type="text" name="caption"/>
      </objects></comix></comixes>)");
    EXPECT_EQ(ComixDescription("a").Pictures(),
              (std::vector<std::string>{"packs/one_00.png", "comix/intro/loose.png"}));
    EXPECT_TRUE(ComixDescription("none").Pictures().empty());
    EXPECT_FALSE(ComixDescription("none").Found());

    plat::markMainThread();  // so that a decode here would be counted as the main thread's
    const std::size_t shared = engine_->SharedImages().size();
    const int decodes = engine_->MainThreadDecodes();
    comix_->LoadAhead("a");
    ASSERT_TRUE(comix_->Load("a"));
    EXPECT_EQ(engine_->MainThreadDecodes(), decodes);
    ASSERT_NE(comix_->GetAtlas()->GetPage(0), nullptr);
    EXPECT_EQ(comix_->GetAtlas()->GetPage(0)->GetWidth(), 64);
    EXPECT_EQ(Pic("loose").Picture().GetWidth(), 12);
    EXPECT_EQ(Pic("loose").Picture().GetImage(), Pic("again").Picture().GetImage());

    // Played without a decode ahead, it decodes its two files on the main thread as before.
    comix_->Clear();
    engine_->CleanSharedImages();
    EXPECT_EQ(engine_->SharedImages().size(), shared);
    ASSERT_TRUE(comix_->Load("a"));
    EXPECT_EQ(engine_->MainThreadDecodes(), decodes + 2);

    // What was decoded ahead and never played goes when it is forgotten.
    comix_->Clear();
    comix_->LoadAhead("a");
    comix_->ForgetAhead();
    engine_->CleanSharedImages();
    EXPECT_EQ(engine_->SharedImages().size(), shared);
}

// An engine whose decodes wait until the test opens them (or, so that a case that waits for them on the main
// thread fails instead of hanging, two seconds have passed).
class HeldDecodesEngine final : public KCEngine {
public:
    using KCEngine::KCEngine;
    std::unique_ptr<Plix::Image> LoadDisplayImage(const std::string& path, bool commit) override
    {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            opened_.wait_for(lock, std::chrono::seconds(2), [this] { return open_; });
        }
        ++decodes_;
        return KCEngine::LoadDisplayImage(path, commit);
    }
    int Decodes() const { return decodes_.load(); }
    void Open()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
    std::atomic<int> decodes_{0};
};

// A cutscene played while its pictures are still being decoded ahead (a start cutscene whose decode behind the
// day's load is not done) shows at once, black, and loads once they are: the main thread never waits for the
// decode, nor decodes them itself.
TEST_F(AtlasTest, ACutscenePlayedWhileDecodedAheadWaitsOnTheScreen)
{
    WriteOnePagePack();
    Write("cfg/comix.xml", R"(<comixes><comix name="a" atlaspack="packs/one"><objects>
        <object type="pic" name="packed" file="comix/intro/bg.png"/></objects></comix></comixes>)");
    std::unique_ptr<HeldDecodesEngine> engine = fakes_.MakeEngine<HeldDecodesEngine>(dir_.path());
    engine->mActive = true;
    KCComix comix(nullptr, engine.get());
    plat::markMainThread();

    comix.LoadAhead("a");
    const auto before = std::chrono::steady_clock::now();
    comix.Play("a", ComixRole::None);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
    EXPECT_TRUE(comix.visible);
    EXPECT_FALSE(comix.IsLoaded());
    comix.Update();
    EXPECT_FALSE(comix.IsLoaded());

    engine->Open();
    for (int i = 0; i < 5000 && !comix.IsLoaded(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        comix.Update();
    }
    ASSERT_TRUE(comix.IsLoaded());
    EXPECT_TRUE(comix.visible);
    EXPECT_EQ(engine->MainThreadDecodes(), 0);
    ASSERT_NE(comix.GetAtlas()->GetPage(0), nullptr);
    EXPECT_EQ(comix.GetAtlas()->GetPage(0)->GetWidth(), 64);
}

// A cutscene played before its pictures were asked for (a finish cutscene, as the day's pictures go) shows black at
// once; its decode starts only once the disposing thread has freed what went before it, runs on a worker, and the
// cutscene then loads over several updates, a text at most in each, drawn black until it starts.
TEST_F(AtlasTest, ACutscenePlayedBeforeItsDecodeWaitsForTheFreeingThenLoadsATextAnUpdate)
{
    WriteOnePagePack();
    Write("cfg/comix.xml", R"(<comixes><comix name="a" atlaspack="packs/one"><objects>
        <object type="pic" name="packed" file="comix/intro/bg.png"/>
        <object type="text" name="t1" rect_p2="40;20"/><object type="text" name="t2" rect_p2="40;20"/>
        <object type="pic" name="again" file="comix/intro/bg.png"/><object type="text" name="t3" rect_p2="40;20"/>
      </objects><episodes><episode><actor action="set_alpha" object="t1" val="0.5" t="0"/></episode></episodes>
      </comix></comixes>)");
    std::unique_ptr<HeldDecodesEngine> engine = fakes_.MakeEngine<HeldDecodesEngine>(dir_.path());
    engine->mActive = true;
    engine->Open();
    KCComix comix(nullptr, engine.get());
    plat::markMainThread();

    // The freeing of what went before: held until the case lets it go.
    std::mutex mutex;
    std::condition_variable freed;
    bool free = false;
    engine->GetDisposer().Hand([&] {
        std::unique_lock<std::mutex> lock(mutex);
        freed.wait_for(lock, std::chrono::seconds(5), [&] { return free; });
    });
    comix.Play("a", ComixRole::None);
    EXPECT_TRUE(comix.visible);
    for (int i = 0; i < 20; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        comix.Update();
    }
    EXPECT_FALSE(comix.IsLoaded());
    EXPECT_EQ(engine->Decodes(), 0) << "decoded while the freeing thread works";
    {
        std::lock_guard<std::mutex> lock(mutex);
        free = true;
    }
    freed.notify_all();
    engine->GetDisposer().Wait();

    comixtest::MatrixLog screen;
    int updates = 0;
    std::size_t texts = 0;
    for (int i = 0; i < 5000 && !comix.IsLoaded(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        comix.Update();
        std::size_t now = 0;
        for (const auto& object : comix.GetObjects())
            now += dynamic_cast<KCComixObjectText*>(object.get()) != nullptr;
        EXPECT_LE(now, texts + 1) << "texts made in one update";
        texts = now;
        if (!comix.GetObjects().empty())
            ++updates;
        if (!comix.IsLoaded()) {
            Plix::Graphics g(&screen);
            comix.Draw(g);
        }
    }
    ASSERT_TRUE(comix.IsLoaded());
    EXPECT_GE(updates, 4);
    EXPECT_EQ(comix.GetObjects().size(), 5u);
    EXPECT_TRUE(screen.draws.empty()) << "drawn before it started";
    EXPECT_EQ(engine->MainThreadDecodes(), 0);
    EXPECT_EQ(engine->Decodes(), 1);
    EXPECT_EQ(comix.GetTime(), 0.0f);
    ASSERT_NE(comix.FindObject("t1"), nullptr);
    EXPECT_FLOAT_EQ(comix.FindObject("t1")->AsPic()->Current().alpha, 0.5f) << "the first episode started";
}

}  // namespace

}  // namespace atlas_pack_test
