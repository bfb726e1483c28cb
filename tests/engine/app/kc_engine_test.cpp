// The engine application on SDL's headless drivers, started from a content folder the test writes.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "engine/app/engine_random.h"
#include "engine/app/kc_engine.h"
#include "engine/app/level_load_target.h"
#include "engine/effects/effect_constants.h"
#include "engine/effects/effect_file.h"
#include "engine/effects/kc_effect.h"
#include "engine/fonts/kc_cursor_manager.h"
#include "engine/fonts/kc_font.h"
#include "engine/text/kc_text_vars.h"
#include "engine/text/loc_table.h"
#include "engine/textures/texture_registry.h"
#include "framework/draw/font.h"
#include "framework/draw/font_factory.h"
#include "framework/draw/graphics.h"
#include "framework/widgets/widget.h"
#include "framework/widgets/widget_manager.h"
#include "graphics/display/dd_image_factory.h"
#include "graphics/display/dd_interface.h"
#include "graphics/fonts/sys_font_factory.h"
#include "graphics/software/memory_image.h"
#include "platform/display/display_device.h"
#include "tests/engine/app/engine_on_fakes.h"
#include "tests/engine/textures/engine_content.h"
#include "tests/support/fakes/scripted_message_box.h"
#include "tests/support/temp_dir.h"

namespace {

// Opaque magenta in ARGB, written as the cursor picture; IsCursorColour finds it on the drawn
// screen.
constexpr uint32_t kCursorColour = 0xFFFF00FF;
// Opaque colour of the plain picture that kUi registers as "picture".
constexpr uint32_t kPictureColour = 0xFF20C040;

// Three textures, of which images/gone.png is never written, one system font, and a normal cursor
// made from "arrow" with hot spot (3,5); the overlay check below is worked out from that hot spot.
const char* const kUi = R"(<root>
  <texture id="picture" file="images/picture.png"/>
  <texture id="arrow" file="images/cursor.png"/>
  <texture id="gone" file="images/gone.png"/>
  <font name="ui" type="System" face="DejaVu Sans" size="18"/>
  <cursors mode="normal" image="arrow" hot_spot_x="3" hot_spot_y="5"/>
</root>)";

// Magenta, whatever the display's rounding of the channels.
bool IsCursorColour(uint32_t argb)
{
    // Alpha must be exact and each colour channel within 15 of its extreme, so 0xFFFF00FF passes
    // and so does a rounded 0xFFF808F8.
    return (argb >> 24) == 0xFF && ((argb >> 16) & 0xFF) >= 0xF0 && ((argb >> 8) & 0xFF) <= 0x0F && (argb & 0xFF) >= 0xF0;
}

// Runs until loading has finished and a few updates followed, or gives up after a limit.
class TestEngine : public KCEngine {
public:
    using KCEngine::KCEngine;

    // Joins the loader before KCEngine's destructor runs, since the overrides below run on that
    // thread and write this object's members.
    ~TestEngine() override { WaitForLoadingThread(); }

    void LoadingThreadProc() override
    {
        // The first test expects false: the loading work runs off the main thread.
        loaderOnMain = OnMainThread();
        KCEngine::LoadingThreadProc();
        // Read on the loader thread after the base work returns; the first test expects the cursor
        // still hidden here.
        cursorShownAtLoaderEnd = GetCursorManager()->IsVisible();
    }
    void OnLoadingFinished() override
    {
        // Counted so that tests can check the end of loading is handled exactly once.
        ++finishedCalls;
        KCEngine::OnLoadingFinished();
        // Captured right after the base handling, before later updates can change the cursor
        // state.
        customCursorsAfterFinish = mCustomCursors;
        cursorIdAfterFinish = mCursorId;
    }
    void PerformUpdate() override
    {
        KCEngine::PerformUpdate();
        // After 1500 updates the run is stopped and flagged, so a loader that never finishes fails
        // the test instead of hanging it.
        if (++updates > 1500)
            gaveUp = true;
        // Five updates after loading finished, the engine shuts down and Run returns; the checks
        // then see the state those updates left.
        if ((mLoadingFinished && ++updatesAfterFinish == 5) || gaveUp)
            Shutdown();
    }
    using KCEngine::mRootDialog;

    // Each flag starts opposite to what the tests expect, so a hook that never ran fails its
    // check.
    bool loaderOnMain = true;
    bool cursorShownAtLoaderEnd = true;
    int finishedCalls = 0;
    bool customCursorsAfterFinish = false;
    int cursorIdAfterFinish = -1;
    int updates = 0;
    int updatesAfterFinish = 0;
    bool gaveUp = false;
};

class EngineAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dummy drivers are set before any engine exists, so video and audio open with no
        // screen or sound device; the 1 overwrites earlier values.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Only the picture and the cursor are written; images/gone.png stays absent on purpose.
        enginetest::WritePicture(content, "images/picture.png", 64, 64, kPictureColour);
        enginetest::WritePicture(content, "images/cursor.png", 16, 16, kCursorColour);
    }
    // Removes any random source a test installed, so it does not reach the next test.
    void TearDown() override { SetEngineRandomSource(nullptr); }

    // The fakes' settings, instance, message boxes and system; the display on SDL's headless video driver.
    Plix::AppServices Services()
    {
        // HostServices leaves the images, fonts and display to the caller; the fixture's factories
        // and an SDL display fill them here.
        Plix::AppServices s = fakes.HostServices();
        s.images = &images;
        s.fonts = &fonts;
        // The display is built from the app when the app asks for it, over an SDL device on the
        // dummy driver.
        s.makeDisplay = [](Plix::PlixAppBase& app) -> std::unique_ptr<Plix::Display> {
            return std::make_unique<Plix::DDInterface>(&app, std::make_unique<plat::SdlDisplayDevice>());
        };
        return s;
    }

    std::unique_ptr<TestEngine> MakeEngine()
    {
        auto engine = std::make_unique<TestEngine>(Services(), content.path());
        engine->mSkipCommandLine = true;
        engine->mRegistryKey = "Tarvik Games\\EngineTest";
        return engine;
    }

    testing_support::TempDir content;
    enginetest::EngineOnFakes fakes;
    Plix::DDImageFactory images;
    Plix::SysFontFactory fonts;
};

TEST_F(EngineAppTest, StartsReadsItsDocumentsOnTheLoaderAndShowsItsCursorOnTheMainThread)
{
    content.write("cfg/cfg.xml", "<root/>");
    content.write("cfg/ui.xml", kUi);
    auto engine = MakeEngine();
    // Constructing the engine sets gKCEngine; the end of this test checks that destruction clears
    // it.
    EXPECT_EQ(gKCEngine, engine.get());
    EXPECT_EQ(engine->mWidth, 1024);
    EXPECT_EQ(engine->mHeight, 768);
    ASSERT_NE(engine->GetCursorManager(), nullptr);
    ASSERT_NE(engine->GetTextureRegistry(), nullptr);
    ASSERT_NE(engine->GetFonts(), nullptr);
    ASSERT_NE(engine->GetLocTable(), nullptr);
    ASSERT_NE(engine->GetTextVars(), nullptr);

    // Run returns only when PerformUpdate calls Shutdown, either after loading or at the update
    // limit.
    engine->Init();
    engine->Run();
    // A run that hit the limit stops the test here; the checks after it would only repeat that
    // failure.
    ASSERT_FALSE(engine->gaveUp);
    EXPECT_FALSE(engine->loaderOnMain);
    EXPECT_EQ(engine->finishedCalls, 1);
    // No message box shows that neither document was reported missing or invalid.
    EXPECT_TRUE(fakes.platform.messageBox.calls().empty());

    // Textures first, so that the cursor found its picture; a file that is not there is not registered.
    TextureRegistry& textures = *engine->GetTextureRegistry();
    EXPECT_TRUE(textures.Has("picture"));
    EXPECT_TRUE(textures.Has("arrow"));
    EXPECT_FALSE(textures.Has("gone"));
    EXPECT_NE(engine->GetFonts()->GetFont("ui"), nullptr);
    // The free GetFont resolves through the engine's font table to the same object.
    EXPECT_EQ(GetFont("ui"), engine->GetFonts()->GetFont("ui"));

    // Hidden until the main thread noticed the end of loading, then shown, with the framework's own pointer off.
    EXPECT_FALSE(engine->cursorShownAtLoaderEnd);
    EXPECT_TRUE(engine->GetCursorManager()->IsVisible());
    EXPECT_TRUE(engine->customCursorsAfterFinish);
    EXPECT_EQ(engine->cursorIdAfterFinish, Plix::PlixAppBase::CursorCustom);

    // The overlay draws the cursor picture at the pointer less its hot spot.
    {
        // Drawn into a 64 by 64 memory image so that single pixels can be read back.
        Plix::MemoryImage screen(engine.get());
        screen.Create(64, 64);
        // Pointer (20,30) less hot spot (3,5) puts the 16 by 16 cursor's top-left at (17,25) and
        // its bottom-right at (32,40).
        engine->GetWidgetManager()->lastMouseX = 20;
        engine->GetWidgetManager()->lastMouseY = 30;
        {
            Plix::Graphics g(&screen);
            engine->DrawOverlay(g);
        }
        const uint32_t* bits = screen.GetBits();
        // Both opposite corners of the cursor picture must be magenta.
        for (auto [x, y] : {std::pair{17, 25}, {32, 40}})
            EXPECT_TRUE(IsCursorColour(bits[y * 64 + x])) << x << "," << y;
        // The pixels just outside each corner stay 0, so the picture is neither shifted nor larger
        // than 16 by 16.
        for (auto [x, y] : {std::pair{17, 24}, {16, 25}, {32, 41}, {33, 40}})
            EXPECT_EQ(bits[y * 64 + x], 0u) << x << "," << y;
    }

    engine.reset();
    EXPECT_EQ(gKCEngine, nullptr);
}

TEST_F(EngineAppTest, RunsWithoutCfgDocument)
{
    content.write("cfg/ui.xml", kUi);
    auto engine = MakeEngine();
    engine->Init();
    engine->Run();
    EXPECT_FALSE(engine->gaveUp);
    // The absent cfg.xml raises no message and does not stop loading from finishing once.
    EXPECT_EQ(engine->finishedCalls, 1);
    EXPECT_TRUE(fakes.platform.messageBox.calls().empty());
    EXPECT_TRUE(engine->GetTextureRegistry()->Has("picture"));
}

TEST_F(EngineAppTest, MissingOrInvalidUiDocumentSaysSoAndEndsCleanly)
{
    struct Case {
        const char* name;
        const char* ui;  // null: no file
    };
    // Three inputs that end in the same single message: no file, a root element other than <root>,
    // and a document cut off inside a tag.
    const Case cases[] = {
        {"missing", nullptr},
        {"no root element", "<screens><texture id='picture' file='images/picture.png'/></screens>"},
        {"not well formed", "<root><texture id='picture'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's file; std::remove just fails when there is none.
        std::remove(content.file("cfg/ui.xml").c_str());
        if (c.ui)
            content.write("cfg/ui.xml", c.ui);
        // A fresh scripted box for each case, so the message count does not carry over.
        plat::ScriptedMessageBox boxes;
        Plix::AppServices services = Services();
        services.messageBox = &boxes;
        auto engine = std::make_unique<TestEngine>(std::move(services), content.path());
        engine->mSkipCommandLine = true;
        engine->mRegistryKey = "Tarvik Games\\EngineTest";
        engine->Init();
        engine->Run();
        // The run must end by itself after the message, not through the 1500-update limit.
        EXPECT_FALSE(engine->gaveUp) << "the run did not end by itself";
        ASSERT_EQ(boxes.calls().size(), 1u);
        EXPECT_EQ(boxes.calls()[0].text, u"cfg/ui.xml missing or invalid");
        // Nothing is registered, not even the texture in the wrongly rooted document.
        EXPECT_EQ(engine->GetTextureRegistry()->Size(), 0u);
        engine.reset();
        EXPECT_EQ(gKCEngine, nullptr);
    }
}

// A level load target whose loading and done flags the test sets by hand; OnLevelLoaded counts its
// calls and clears loading.
class FakeBoard : public LevelLoadTarget {
public:
    bool IsLevelLoading() const override { return loading; }
    bool IsLevelLoadDone() const override { return done; }
    void OnLevelLoaded() override
    {
        ++loadedCalls;
        // With loading cleared the board no longer reports a load, and the test expects one call
        // over three steps.
        loading = false;
    }
    bool loading = false;
    bool done = false;
    int loadedCalls = 0;
};

// A top-level widget that owns another top-level widget (as the café board its pause menu).
class OwningWidget : public Plix::Widget {
public:
    // Destroying the owner deletes this inner widget along with it.
    std::unique_ptr<Plix::Widget> owned = std::make_unique<Plix::Widget>();
};

TEST_F(EngineAppTest, TeardownDeletesTopLevelWidgetsThatTakeOthersWithThem)
{
    content.write("cfg/ui.xml", kUi);
    auto engine = MakeEngine();
    auto owner = std::make_unique<OwningWidget>();
    // Both go to the manager as top-level children; after release the manager's teardown is what
    // destroys the owner.
    engine->GetWidgetManager()->AddChild(owner.get());
    engine->GetWidgetManager()->AddChild(owner->owned.get());
    owner.release();
    engine.reset();  // the owner goes first and deletes the other: it must not be deleted again
}

TEST_F(EngineAppTest, StepTakesUpALoadedLevelOnceAndOnlyAfterTheLoaderIsDone)
{
    content.write("cfg/ui.xml", kUi);
    auto engine = MakeEngine();
    engine->Init();
    FakeBoard board;
    engine->SetLevelLoadTarget(&board);

    // A level load starts: the board waits until its loader is done.
    board.loading = true;
    // Loading but not done: three steps must not take up the level.
    for (int i = 0; i < 3; ++i)
        engine->StepApp();
    EXPECT_EQ(board.loadedCalls, 0);

    board.done = true;
    for (int i = 0; i < 3; ++i)
        engine->StepApp();
    EXPECT_EQ(board.loadedCalls, 1);
    EXPECT_FALSE(board.loading);

    // The board is declared after the engine and goes first, so the engine must not keep its
    // pointer.
    engine->SetLevelLoadTarget(nullptr);
}

// A widget that counts the clicks that reach it.
class Screen : public Plix::Widget {
public:
    explicit Screen(int* clicks) : mClicks(clicks) {}
    void OnMouseDown(int x, int y, int code) override
    {
        // Base handling runs first, then the click is counted.
        Plix::Widget::OnMouseDown(x, y, code);
        ++*mClicks;
    }

private:
    int* mClicks;
};

TEST_F(EngineAppTest, LockedWidgetsLetNoClickThroughUntilUnlocked)
{
    content.write("cfg/ui.xml", kUi);
    auto engine = MakeEngine();
    engine->Init();
    Plix::WidgetManager& manager = *engine->GetWidgetManager();

    // The tree owns both; the engine deletes them.
    auto* root = new Plix::Widget();
    root->Resize(0, 0, 1024, 768);
    // The root dialog covers the whole screen and starts hidden; the checks below expect
    // LockWidgets to show it and UnlockWidgets to hide it.
    root->SetVisible(false);
    manager.AddChild(root);
    // mRootDialog is made public by TestEngine's using declaration.
    engine->mRootDialog = root;
    int clicks = 0;
    auto* screen = new Screen(&clicks);
    screen->Resize(100, 100, 200, 200);
    manager.AddChild(screen);

    // The move comes first so the manager has the pointer over the screen widget before the press.
    auto click = [&] {
        manager.HandleMouseMove(150, 150);
        manager.HandleMouseDown(150, 150, 1);
        manager.HandleMouseUp(150, 150, 1);
    };
    click();
    EXPECT_EQ(clicks, 1);
    engine->LockWidgets();
    EXPECT_TRUE(root->visible);
    click();
    EXPECT_EQ(clicks, 1);
    engine->UnlockWidgets();
    EXPECT_FALSE(root->visible);
    click();
    EXPECT_EQ(clicks, 2);
}

TEST_F(EngineAppTest, InitSeedsTheEngineGenerator)
{
    content.write("cfg/ui.xml", kUi);
    // Two draws from seed 1, then seed 1 again, so only Init's reseeding can change the draws that
    // follow.
    SeedEngineRandom(1);
    const int first = EngineRandom(), second = EngineRandom();
    SeedEngineRandom(1);
    auto engine = MakeEngine();
    engine->Init();
    // Seeded again by Init from the time: the sequence of seed 1 does not come (two 15-bit draws alike: 2^-30).
    const int a = EngineRandom(), b = EngineRandom();
    EXPECT_FALSE(a == first && b == second);
}

TEST_F(EngineAppTest, KeepsTheEffectFileFromInitToItsEnd)
{
    content.write("cfg/ui.xml", kUi);
    // One constant and one effect named "blink".
    content.write("cfg/effect.xml", R"(<effects>
        <constants><const name="Match3EffectFlyTime" val="4.5"/></constants>
        <effect name="blink"><timers><timer name="t" type="usual" ftime="1" direction="forward"/></timers></effect>
      </effects>)");
    auto engine = MakeEngine();
    // No effect file is loaded before Init, so even a known name makes nothing.
    EXPECT_EQ(CreateEffect("blink"), nullptr);
    engine->Init();
    engine->Run();
    EXPECT_NE(CreateEffect("blink"), nullptr);
    EXPECT_EQ(CreateEffect("other"), nullptr);
    EXPECT_EQ(GetEffectConstants().Match3EffectFlyTime, 4.5f);
    // Destroying the engine unloads the effect file, and "blink" makes nothing again.
    engine.reset();
    EXPECT_EQ(CreateEffect("blink"), nullptr);
}

// Tells when the loader is inside the engine's own loading work: it makes the interface's fonts. The engine
// itself is not derived from, since a derived engine must stop its loader in its own destructor.
class WatchedFonts : public Plix::FontFactory {
public:
    // Called on the loader thread; the flag is atomic because the main thread polls it, and
    // returning null makes no font.
    std::unique_ptr<Plix::Font> MakeSysFont(const std::string&, int, int, bool, bool, bool) override
    {
        entered.store(true);
        return nullptr;
    }
    std::atomic<bool> entered{false};
};

TEST_F(EngineAppTest, DestroyedWhileItsLoaderRunsWaitsForIt)
{
    // 20000 font entries keep the loader busy long enough for the reset below to land while it
    // still runs.
    std::string ui = "<root>";
    for (int i = 0; i < 20000; ++i)
        ui += "<font name='f" + std::to_string(i) + "' type='System' face='DejaVu Sans'/>";
    ui += "</root>";
    content.write("cfg/ui.xml", ui);
    WatchedFonts watched;
    Plix::AppServices services = Services();
    services.fonts = &watched;
    auto engine = std::make_unique<KCEngine>(services, content.path());
    engine->mSkipCommandLine = true;
    engine->mRegistryKey = "Tarvik Games\\EngineTest";
    engine->Init();
    // The loader starts directly, without Run, so the test decides when the engine is destroyed.
    engine->StartLoadingThread();
    // Spins, yielding, until the loader has reached font creation.
    while (!watched.entered.load())
        std::this_thread::yield();
    // The services go while the loader is still reading into them, unless the engine waits for it first.
    engine.reset();
    EXPECT_EQ(gKCEngine, nullptr);
}

}  // namespace
