// The start-up logos: each fades in, holds and fades out, a key or a click skips to the next, and the end hands
// over to the menu once.

#include <algorithm>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/fonts/kc_cursor_manager.h"
#include "engine/textures/kc_texture.h"
#include "engine/textures/texture_registry.h"
#include "framework/draw/graphics.h"
#include "framework/widgets/widget_manager.h"
#include "shell/screens/kc_board_main_menu.h"
#include "shell/screens/kc_board_menu.h"
#include "shell/screens/kc_board_splash.h"
#include "tests/shell/shell_test_support.h"

namespace shelltest::splashtest {
namespace {

// Two logos of one colour each, and children that are no logos: a dialog without a picture, one whose picture is
// not registered, and a text.
constexpr const char* kTwoLogos = R"(<root><element type="kcdialog" name="splash" width="1024" height="768">
  <element type="kcdialog" name="logo1" x="10" y="10" width="100" height="50" visible="1">
    <texture id="normal" texture="logo_red"/></element>
  <element type="kcdialog" name="blank" width="100" height="50" visible="1"/>
  <element type="kcdialog" name="lost" width="100" height="50"><texture id="normal" texture="nowhere"/></element>
  <element type="kctext" name="caption" width="100" height="20" visible="1"/>
  <element type="kcdialog" name="logo2" width="100" height="50"><texture id="normal" texture="logo_blue"/></element>
</element></root>)";

// Records the fills too.
class ScreenImage : public enginetest::RecordingImage {
public:
    ScreenImage()
    {
        width = KCCandyWidget::kScreenWidth;
        height = KCCandyWidget::kScreenHeight;
    }
    void FillRect(const Rect& rect, const Color& color, int) override { fills.push_back({rect, color}); }

    struct Fill {
        Rect rect;
        Color color;
    };
    std::vector<Fill> fills;
};

class SplashTest : public ShellAppTest {
protected:
    void SetUp() override
    {
        ShellAppTest::SetUp();
        enginetest::WritePicture(dir_, "logo_red.png", 8, 4, 0xFFFF0000);
        enginetest::WritePicture(dir_, "logo_blue.png", 6, 6, 0xFF0000FF);
        app_->GetTextureRegistry()->Register("logo_red", "logo_red.png");
        app_->GetTextureRegistry()->Register("logo_blue", "logo_blue.png");
        const XmlNode none = ParseUi("<root/>");
        backdrop_ = static_cast<KCCandyWidget*>(
            app_->AttachScreen(ScreenSlot::MenuBackdrop, std::make_unique<KCBoard_Menu>(app_->GetScreenLinks(), none)));
        menu_ = app_->AttachScreen(ScreenSlot::MainMenu, std::make_unique<KCBoard_MainMenu>(app_->GetScreenLinks(), none));
        // The other screens have loaded: the end hands over at once.
        app_->mLoadingFinished.store(true);
    }

    // The splash from the description, in the widget tree and shown as the application shows it.
    KCBoard_Splash& ShowSplash(const std::string& ui)
    {
        app_->AttachScreen(ScreenSlot::Splash, std::make_unique<KCBoard_Splash>(app_->GetScreenLinks(), ParseUi(ui)));
        KCBoard_Splash& splash = *app_->GetSplash();
        splash.Show();
        return splash;
    }
    // Updates until the splash ends or the limit; the number of updates run.
    int RunToEnd(KCBoard_Splash& splash, int limit = 2000)
    {
        int updates = 0;
        while (!splash.IsEnded() && updates < limit) {
            splash.Update();
            ++updates;
        }
        return updates;
    }
    // What the splash draws now.
    static std::unique_ptr<ScreenImage> Drawn(KCBoard_Splash& splash)
    {
        auto screen = std::make_unique<ScreenImage>();
        Plix::Graphics g(screen.get());
        splash.Draw(g);
        return screen;
    }
    int LockCount(const char* id) const { return app_->GetTextureRegistry()->Find(id).GetDesc()->GetLockCount(); }
    bool CursorVisible() const { return app_->GetCursorManager()->IsVisible(); }
    bool MenuShown() const { return backdrop_->visible && menu_->visible; }
    Plix::WidgetManager& Manager() { return *app_->GetWidgetManager(); }

    KCCandyWidget* backdrop_ = nullptr;
    KCCandyWidget* menu_ = nullptr;
};

TEST_F(SplashTest, ChildrenWithPicturesBecomeHiddenLogos)
{
    KCBoard_Splash splash(app_->GetScreenLinks(), ParseUi(kTwoLogos));
    ASSERT_EQ(splash.GetLogoCount(), 2u);
    for (const char* name : {"logo1", "blank", "lost", "caption", "logo2"}) {
        ASSERT_NE(splash.FindChild(name), nullptr) << name;
        EXPECT_FALSE(splash.FindChild(name)->visible) << name;
    }
    KCDialog* logo = splash.FindChild("logo1")->AsDialog();
    EXPECT_EQ(logo->GetAlpha(), 0.0f);
    EXPECT_EQ(logo->GetBackgroundTexture()->mSrcRect, Rect(0, 0, 8, 4)) << "the picture's own size";
    // Only the first logo's picture comes with the splash; the later ones' are taken ahead, once.
    EXPECT_EQ(LockCount("logo_red"), 1);
    EXPECT_EQ(LockCount("logo_blue"), 0);
    splash.TakeLaterLogos();
    splash.TakeLaterLogos();
    EXPECT_EQ(LockCount("logo_blue"), 1);
    EXPECT_EQ(splash.FindChild("logo2")->AsDialog()->GetBackgroundTexture()->mSrcRect, Rect(0, 0, 6, 6));

    // A click on a logo is a click on the splash.
    splash.SetVisible(true);
    logo->OnMouseButtonDown(1, 1, 0, 1);
    EXPECT_EQ(splash.GetLogoIndex(), 1);

    // A logo taken out of the splash is no longer shown, and no longer sends its clicks there.
    splash.RemoveChild(logo);
    EXPECT_EQ(splash.GetLogoCount(), 1u);
    EXPECT_EQ(splash.GetLogoIndex(), 0) << "the same logo stays current";
    logo->OnMouseButtonDown(1, 1, 0, 1);
    EXPECT_EQ(splash.GetLogoIndex(), 0);
    delete logo;
}

// 100 updates of fade-in, 200 of hold and 100 of fade-out per logo (the phase time adds up in single precision).
TEST_F(SplashTest, LogosFadeInHoldAndFadeOutOneAfterAnother)
{
    KCBoard_Splash& splash = ShowSplash(kTwoLogos);
    EXPECT_TRUE(splash.visible);
    EXPECT_FALSE(CursorVisible());
    EXPECT_EQ(Manager().focusWidget, &splash);

    KCCandyWidget* first = splash.FindChild("logo1");
    KCCandyWidget* second = splash.FindChild("logo2");
    int updates = 0;
    int secondStart = 0;
    float firstPeak = 0.0f;
    int held = 0;
    while (!splash.IsEnded() && updates < 2000) {
        const int before = splash.GetLogoIndex();
        splash.Update();
        ++updates;
        firstPeak = std::max(firstPeak, first->GetAlpha());
        held += splash.GetLogoIndex() == 0 && splash.GetPhase() == 1;
        if (before == 0 && splash.GetLogoIndex() == 1) {
            secondStart = updates;
            EXPECT_NEAR(first->GetAlpha(), 0.0f, 0.02f) << "faded out";
            EXPECT_FLOAT_EQ(second->GetAlpha(), 0.01f) << "the second logo starts from nothing";
            EXPECT_EQ(splash.GetPhase(), 0);
        }
    }
    EXPECT_NEAR(firstPeak, 1.0f, 1e-5f);
    EXPECT_NEAR(held, 200, 2);
    EXPECT_NEAR(secondStart, 400, 4);
    EXPECT_NEAR(updates, 800, 8);

    EXPECT_TRUE(splash.IsEnded());
    EXPECT_FALSE(splash.visible);
    EXPECT_TRUE(CursorVisible());
    EXPECT_EQ(Manager().focusWidget, nullptr);
    EXPECT_TRUE(MenuShown());
}

// A key or a click skips the logo; past the last, the splash ends, and it ends once: neither a second end nor
// a later hiding shows the menu again.
TEST_F(SplashTest, InputSkipsAndTheEndHappensOnce)
{
    const struct Case {
        const char* name;
        bool key;
    } cases[] = {{"key", true}, {"click", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KCBoard_Splash& splash = ShowSplash(kTwoLogos);
        const auto press = [&] {
            if (c.key) {
                Manager().HandleKeyDown('A');
                Manager().HandleKeyUp('A');
            } else {
                Manager().HandleMouseDown(500, 400, Plix::WidgetManager::ClickLeft);
                Manager().HandleMouseUp(500, 400, Plix::WidgetManager::ClickLeft);
            }
        };
        for (int i = 0; i < 50; ++i)
            splash.Update();
        press();
        EXPECT_EQ(splash.GetLogoIndex(), 1);
        EXPECT_EQ(splash.GetPhase(), 0);
        EXPECT_EQ(splash.GetAlpha(), 0.0f);
        EXPECT_FALSE(splash.IsEnded());

        // Into the last logo's hold, then the press.
        while (splash.GetPhase() != 1)
            splash.Update();
        const auto logoHeld = [this](const char* id) {
            return app_->GetTextureRegistry()->Find(id).GetDesc()->GetLockCount() > 0;
        };
        EXPECT_TRUE(logoHeld("logo_red"));
        press();
        EXPECT_TRUE(splash.IsEnded());
        EXPECT_FALSE(splash.visible);
        EXPECT_TRUE(CursorVisible());
        EXPECT_TRUE(MenuShown());
        // The logos' pictures go with the end.
        EXPECT_FALSE(logoHeld("logo_red"));
        EXPECT_FALSE(logoHeld("logo_blue"));

        backdrop_->SetVisible(false);
        menu_->SetVisible(false);
        splash.EndSplash();
        splash.NextLogo();
        splash.Update();
        splash.Hide();
        EXPECT_FALSE(backdrop_->visible);
        EXPECT_FALSE(menu_->visible);
        EXPECT_FALSE(splash.visible);
        // Shown again after its end, it goes again at its next update and gives the cursor back.
        splash.Activate();
        EXPECT_TRUE(splash.visible);
        EXPECT_FALSE(CursorVisible());
        splash.Update();
        EXPECT_FALSE(splash.visible);
        EXPECT_TRUE(CursorVisible());
        EXPECT_FALSE(backdrop_->visible);
    }
}

TEST_F(SplashTest, WithoutLogosItEndsOnTheFirstUpdate)
{
    for (const char* ui : {"<root/>", R"(<root><element type="kcdialog" name="splash">
                                          <element type="kcdialog" name="blank"/></element></root>)"}) {
        SCOPED_TRACE(ui);
        KCBoard_Splash& splash = ShowSplash(ui);
        EXPECT_EQ(splash.GetLogoCount(), 0u);
        EXPECT_FALSE(splash.IsEnded());
        splash.Update();
        EXPECT_TRUE(splash.IsEnded());
        EXPECT_TRUE(MenuShown());
        EXPECT_TRUE(CursorVisible());
        backdrop_->SetVisible(false);
        menu_->SetVisible(false);
    }
}

// Hidden from outside before its end, the splash has ended all the same: the cursor comes back and the menu shows.
TEST_F(SplashTest, HiddenFromOutsideItHandsOverOnce)
{
    KCBoard_Splash& splash = ShowSplash(kTwoLogos);
    splash.Update();
    splash.Hide();
    EXPECT_TRUE(splash.IsEnded());
    EXPECT_TRUE(CursorVisible());
    EXPECT_TRUE(MenuShown());
    backdrop_->SetVisible(false);
    splash.EndSplash();
    EXPECT_FALSE(backdrop_->visible);
}

// The loading thread takes the later logos' pictures while the main thread runs the splash; a logo skipped to
// before that is taken as it is drawn. Either way each picture is held once, and the end lets go of them all.
TEST_F(SplashTest, LaterLogosTakenOnTheLoadingThreadBesideTheSplash)
{
    KCBoard_Splash& splash = ShowSplash(kTwoLogos);
    std::thread loading([&splash] { splash.TakeLaterLogos(); });
    splash.NextLogo();
    for (int i = 0; i < 20; ++i) {
        splash.Update();
        const std::unique_ptr<ScreenImage> screen = Drawn(splash);
        ASSERT_EQ(screen->draws.size(), 1u);
        EXPECT_EQ(screen->draws[0].sourceRect, Rect(0, 0, 6, 6));
    }
    loading.join();
    EXPECT_EQ(LockCount("logo_red"), 1);
    EXPECT_EQ(LockCount("logo_blue"), 1);
    splash.EndSplash();
    EXPECT_EQ(LockCount("logo_red"), 0);
    EXPECT_EQ(LockCount("logo_blue"), 0);
    splash.TakeLaterLogos();
    EXPECT_EQ(LockCount("logo_blue"), 0) << "nothing taken after the end";
}

TEST_F(SplashTest, DrawsBlackThenTheCurrentLogoAcrossTheScreen)
{
    KCBoard_Splash& splash = ShowSplash(kTwoLogos);
    splash.NextLogo();
    for (int i = 0; i < 50; ++i)
        splash.Update();
    const std::unique_ptr<ScreenImage> screen = Drawn(splash);

    ASSERT_EQ(screen->fills.size(), 1u);
    EXPECT_EQ(screen->fills[0].rect, Rect(0, 0, 1024, 768));
    EXPECT_EQ(screen->fills[0].color, Color(0, 0, 0, 255));
    ASSERT_EQ(screen->draws.size(), 1u);
    EXPECT_EQ(screen->draws[0].dest, Rect(0, 0, 1024, 768));
    EXPECT_EQ(screen->draws[0].sourceRect, Rect(0, 0, 6, 6)) << "the second logo, whole";
    EXPECT_EQ(screen->draws[0].source, app_->GetTextureRegistry()->Find("logo_blue").GetImage());
}

}  // namespace
}  // namespace shelltest::splashtest
