// The picture behind a level's load: one of three by café, the first level of a café still showing the one
// before.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/textures/kc_image_desc.h"
#include "engine/textures/kc_texture.h"
#include "engine/textures/texture_registry.h"
#include "platform/system/threads.h"
#include "shell/screens/kc_board_load_screen.h"
#include "tests/shell/shell_test_support.h"

namespace shelltest::loadscreentest {
namespace {

class LoadScreenTest : public ShellAppTest {
protected:
    void SetUp() override
    {
        ShellAppTest::SetUp();
        Picture("load_1", 4, 3, 0xFF802020);
        Picture("load_2", 4, 3, 0xFF208020);
        Picture("load_3", 4, 3, 0xFF202080);
    }

    KCBoard_LoadScreen& Make(const std::string& pictures)
    {
        const XmlNode ui = ParseUi(R"(<root><element type="kcdialog" name="load_screen" width="1024" height="768">)" +
                                   pictures + "</element></root>");
        app_->AttachScreen(ScreenSlot::LoadScreen, std::make_unique<KCBoard_LoadScreen>(app_->GetScreenLinks(), ui));
        return *app_->GetLoadScreen();
    }
    // The layer whose picture shows, -1 for none; -2 when more than one shows.
    static int ShownLayer(const KCBoard_LoadScreen& screen)
    {
        int shown = -1;
        for (int layer = 0; layer < 3; ++layer) {
            for (int n = 0; const KCTexture* texture = screen.GetTexture(layer, n); ++n) {
                if (texture->mVisible)
                    shown = shown == -1 ? layer : -2;
            }
        }
        return shown;
    }
};

constexpr const char* kThreeCafes = R"(<texture id="normal" texture="load_1"/>
    <texture id="normal2" texture="load_2"/><texture id="normal3" texture="load_3" width="2" height="2"/>)";

TEST_F(LoadScreenTest, EachCafeHasItsLayer)
{
    KCBoard_LoadScreen& screen = Make(kThreeCafes);
    const char* const ids[] = {"load_1", "load_2", "load_3"};
    for (int layer = 0; layer < 3; ++layer) {
        const KCTexture* texture = screen.GetTexture(layer, 0);
        ASSERT_NE(texture, nullptr) << layer;
        EXPECT_EQ(texture->mFrames.at(0).GetDesc(), app_->GetTextureRegistry()->Find(ids[layer]).GetDesc());
        EXPECT_EQ(screen.GetTexture(layer, 1), nullptr);
    }
    EXPECT_EQ(screen.GetTexture(1, 0)->mSrcRect, Rect(0, 0, 1024, 768)) << "sized as the screen by default";
    EXPECT_EQ(screen.GetTexture(2, 0)->mSrcRect, Rect(0, 0, 2, 2));
}

TEST_F(LoadScreenTest, ShowForPicksTheCafeOfTheLevel)
{
    KCBoard_LoadScreen& screen = Make(kThreeCafes);
    const struct Case {
        int chapter;
        int level;
        int layer;
    } cases[] = {
        {1, 1, 0},  {1, 15, 0}, {2, 16, 0}, {2, 17, 1}, {2, 35, 1}, {3, 36, 1}, {3, 37, 2}, {3, 59, 2},
        // Survival: the café, with the café as level.
        {1, 1, 0},  {2, 2, 1},  {3, 3, 2},
        // No café: no picture.
        {0, 1, -1}, {4, 60, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ShowFor(" << c.chapter << ", " << c.level << ")");
        screen.SetVisible(false);
        screen.ShowFor(c.chapter, c.level);
        EXPECT_TRUE(screen.visible);
        EXPECT_EQ(ShownLayer(screen), c.layer);
    }
}

// Each café's picture fills the screen: showing decodes and holds the shown one only, a café changed while shown
// moves the hold, and hiding lets it go.
TEST_F(LoadScreenTest, HoldsOnlyTheShownCafesPicture)
{
    KCBoard_LoadScreen& screen = Make(kThreeCafes);
    const auto locks = [&screen] {
        std::vector<int> counts;
        for (int layer = 0; layer < 3; ++layer)
            counts.push_back(screen.GetTexture(layer, 0)->mFrames.at(0).GetDesc()->GetLockCount());
        return counts;
    };
    screen.ShowFor(2, 17);
    EXPECT_EQ(locks(), (std::vector<int>{0, 1, 0}));
    EXPECT_NE(screen.GetTexture(1, 0)->mFrames.at(0).GetDesc()->GetImage(), nullptr);
    screen.ShowFor(3, 40);
    EXPECT_EQ(locks(), (std::vector<int>{0, 0, 1}));
    screen.ShowFor(0, 1);
    EXPECT_EQ(locks(), (std::vector<int>{0, 0, 0}));
    screen.ShowFor(1, 3);
    EXPECT_EQ(locks(), (std::vector<int>{1, 0, 0}));
    screen.Hide();
    EXPECT_EQ(locks(), (std::vector<int>{0, 0, 0}));
    screen.ShowFor(3, 59);
    EXPECT_EQ(locks(), (std::vector<int>{0, 0, 1}));
}

// The picture a click may show next is decoded ahead, off the main thread, and held by the preparation alone
// until its show takes it (the show decodes nothing); preparing another lets the first go, and so does letting the
// preparation go. A show of another café than the one prepared decodes its own, as without a preparation.
TEST_F(LoadScreenTest, APreparedPictureIsDecodedAheadAndTakenByItsShow)
{
    plat::markMainThread();  // so that a decode here counts as the main thread's
    KCBoard_LoadScreen& screen = Make(kThreeCafes);
    const auto locks = [&screen] {
        std::vector<int> counts;
        for (int layer = 0; layer < 3; ++layer)
            counts.push_back(screen.GetTexture(layer, 0)->mFrames.at(0).GetDesc()->GetLockCount());
        return counts;
    };
    const int decodes = app_->MainThreadDecodes();
    screen.Prepare(1, 3);
    screen.Prepare(2, 17);
    screen.Prepare(2, 20);  // the same picture: kept
    screen.ShowFor(2, 17);
    EXPECT_EQ(app_->MainThreadDecodes(), decodes);
    EXPECT_EQ(locks(), (std::vector<int>{0, 1, 0})) << "the screen's own hold alone";
    EXPECT_NE(screen.GetTexture(1, 0)->mFrames.at(0).GetDesc()->GetImage(), nullptr);

    screen.Hide();
    screen.Prepare(3, 40);
    screen.LetGoPrepared();
    EXPECT_EQ(locks(), (std::vector<int>{0, 0, 0}));

    screen.Prepare(3, 40);
    screen.ShowFor(1, 3);
    EXPECT_EQ(app_->MainThreadDecodes(), decodes + 1);
    EXPECT_EQ(locks(), (std::vector<int>{1, 0, 0}));
}

// The threads of this process with that name.
int ThreadsNamed(const std::string& name)
{
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        if (std::getline(comm, line) && line == name)
            ++count;
    }
    return count;
}

// The show that takes a prepared picture is in the frame of the click that starts a level: it ends no thread (a
// join there waited for the worker to get a processor beside the level's threads starting). The worker stays
// for the next preparation, holding nothing, and goes with the next preparation or the screen.
TEST_F(LoadScreenTest, TheShowTakingAPreparedPictureEndsNoThread)
{
    KCBoard_LoadScreen& screen = Make(kThreeCafes);
    const KCImageDesc* picture = screen.GetTexture(1, 0)->mFrames.at(0).GetDesc();
    const int before = ThreadsNamed("pictures");
    screen.Prepare(2, 17);
    screen.ShowFor(2, 17);
    EXPECT_EQ(ThreadsNamed("pictures"), before + 1);
    EXPECT_EQ(picture->GetLockCount(), 1) << "the screen's own hold alone";
    screen.Hide();
    EXPECT_EQ(picture->GetLockCount(), 0);

    screen.Prepare(3, 40);
    fakes_.platform.clock.advance(KCBoard_LoadScreen::kPrepareDelayMs);
    app_->StepApp();
    screen.ShowFor(3, 40);
    EXPECT_EQ(ThreadsNamed("pictures"), before + 1) << "the same worker, or its successor alone";
    EXPECT_EQ(screen.GetTexture(2, 0)->mFrames.at(0).GetDesc()->GetLockCount(), 1);
}

// The decode of a prepared picture waits out the frames drawn right after the ask (a pause menu's first), whose
// processor and locks it would take; the application's steps start it once the delay is over, and with it the
// threads the level's load will start are made, parked, so that the click that starts it makes none.
TEST_F(LoadScreenTest, APreparationsDecodeStartsOnlyAfterItsDelay)
{
    KCBoard_LoadScreen& screen = Make(kThreeCafes);
    const KCImageDesc* picture = screen.GetTexture(1, 0)->mFrames.at(0).GetDesc();
    screen.Prepare(2, 17);
    for (int step = 0; step < 20; ++step) {
        app_->StepApp();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(picture->GetLockCount(), 0) << "decoded before the delay is over";
    fakes_.platform.clock.advance(KCBoard_LoadScreen::kPrepareDelayMs);
    app_->StepApp();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (picture->GetLockCount() == 0 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(picture->GetLockCount(), 1) << "held by the preparation";
    EXPECT_GE(plat::Thread::parked(), KCBoard_LoadScreen::LoadThreads());
}

// A café whose picture is missing or not registered shows none; the others keep theirs.
TEST_F(LoadScreenTest, MissingPicturesShowNothing)
{
    KCBoard_LoadScreen& screen = Make(R"(<texture id="normal" texture="load_1"/><texture id="normal3" texture="gone"/>)");
    EXPECT_EQ(screen.GetTexture(1, 0), nullptr);
    EXPECT_EQ(screen.GetTexture(2, 0), nullptr);
    screen.ShowFor(3, 40);
    EXPECT_EQ(ShownLayer(screen), -1);
    screen.ShowFor(2, 16);
    EXPECT_EQ(ShownLayer(screen), 0);

    // No description at all: an empty screen that still shows.
    app_->AttachScreen(ScreenSlot::LoadScreen,
                       std::make_unique<KCBoard_LoadScreen>(app_->GetScreenLinks(), ParseUi("<root/>")));
    app_->GetLoadScreen()->ShowFor(2, 20);
    EXPECT_TRUE(app_->GetLoadScreen()->visible);
}

}  // namespace
}  // namespace shelltest::loadscreentest
