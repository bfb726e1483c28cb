/*
 * Tests how KCButton picks the picture for its state, reports pointer and button events, plays
 * sounds, switches the cursor and draws its caption. Each button is built from an XML element by
 * Make, added to the fixture's widget manager, and driven either through the manager's mouse
 * handlers or by setting its state fields directly before an Update. Shown runs Update and reads
 * back which of the four state layers are visible. The caption tests draw one button into a 64 x
 * 64 memory image and sample single pixels, so every expected position follows from the button's
 * placement at (8, 8) and the 16 x 8 block font.
 */
#include "engine/ui/kc_button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/sound_library.h"
#include "engine/audio/sound_manager.h"
#include "engine/audio/sound_sample.h"
#include "engine/fonts/kc_cursor_manager.h"
#include "engine/textures/kc_texture.h"
#include "framework/draw/graphics.h"
#include "graphics/software/memory_image.h"
#include "tests/engine/ui/button_test_support.h"

namespace {

using buttontest::ButtonFixture;
using buttontest::RecordingListener;

// Adds two helpers to the shared button fixture: one builds and registers a button, the other
// reads its visible layers.
class ButtonTest : public ButtonFixture {
protected:
    // A visible button built from the element text, at the top of the widget tree.
    KCButton* Make(const std::string& text, RecordingListener* listener = nullptr)
    {
        auto* button = new KCButton(nullptr, 0, listener);
        // The button's own address serves as its id, so every live button gets a distinct one.
        button->SetId(reinterpret_cast<intptr_t>(button));
        if (listener) {
            // The listener is told this id, so it can match the events it records against the
            // button that sends them.
            listener->expectedId = button->GetId();
        }
        // The element is loaded while the button is still hidden; it is shown and added to the
        // manager only afterwards.
        button->LoadXml(Element(text), engine.get());
        button->SetVisible(true);
        manager->AddChild(button);
        return button;
    }

    // Which state layers show after an update, as "0+1" (layer numbers in order), or "-" for none.
    static std::string Shown(KCButton& button)
    {
        // The tests write state fields directly, and only Update turns them into layer visibility,
        // so it must run before the layers are read.
        button.Update();
        std::string shown;
        // The expected strings give the order normal 0, over 1, down 2, disabled 3.
        for (int layer = KCButton::kLayerNormal; layer <= KCButton::kLayerDisabled; ++layer) {
            const KCTexture* texture = button.GetTexture(layer, 0);
            // A layer with no picture counts as not shown, the same as a hidden one.
            if (texture && texture->mVisible) {
                // For example, with layers 0 and 1 visible the loop yields "0", then "0+1".
                shown += (shown.empty() ? "" : "+") + std::to_string(layer);
            }
        }
        return shown.empty() ? "-" : shown;
    }
};

TEST_F(ButtonTest, ShowsThePictureOfItsState)
{
    const char* const full = R"(<element width="4" height="4">
        <texture id="normal" texture="red"/><texture id="over" texture="green"/>
        <texture id="down" texture="blue"/><texture id="disabled" texture="white"/></element>)";
    const char* const normalAndDisabled = R"(<element width="4" height="4">
        <texture id="normal" texture="red"/><texture id="disabled" texture="white"/></element>)";
    const char* const additiveOver = R"(<element width="4" height="4">
        <texture id="normal" texture="red"/><texture id="over" texture="green" mode="additive"/></element>)";
    const char* const overWithoutPicture = R"(<element width="4" height="4">
        <texture id="normal" texture="red"/><texture id="over" texture="missing"/>
        <texture id="down" texture="nowhere"/></element>)";
    const struct {
        const char* name;
        const char* element;
        bool disabled, down, over;
        const char* shown;
        // Most rows omit this field and so take false.
        bool lit = false;  // pointed out to the player: hovered without the pointer
    } cases[] = {
        {"normal", full, false, false, false, "0"},
        {"hovered", full, false, false, true, "1"},
        {"pressed", full, false, true, true, "2"},
        {"pressed, pointer gone", full, false, true, false, "2"},
        {"disabled wins", full, true, true, true, "3"},
        {"no over or down: pressed", normalAndDisabled, false, true, true, "0"},
        {"no over or down: hovered", normalAndDisabled, false, false, true, "0"},
        {"no over or down: disabled", normalAndDisabled, true, false, false, "3"},
        {"additive over lights up the normal picture", additiveOver, false, false, true, "0+1"},
        {"additive over: pressed without down", additiveOver, false, true, true, "0"},
        {"pictures that do not load count as none: hovered", overWithoutPicture, false, false, true, "0"},
        {"pictures that do not load count as none: pressed", overWithoutPicture, false, true, true, "0"},
        {"lit", full, false, false, false, "1", true},
        {"lit: the glow over the picture", additiveOver, false, false, false, "0+1", true},
        {"lit but disabled", full, true, false, false, "3", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KCButton* button = Make(c.element);
        // These fields are written without their setters, so Shown's Update is the only step that
        // applies them.
        button->disabled = c.disabled;
        button->isDown = c.down;
        button->isOver = c.over;
        button->SetLit(c.lit);
        EXPECT_EQ(Shown(*button), c.shown);
        // Each case builds its own button, so no state carries over from one case to the next.
        delete button;
    }
}

TEST_F(ButtonTest, AHiddenButtonLeftOutOfTheWalkTakesTheLookItIsGivenMeanwhile)
{
    const char* const full = R"(<element width="4" height="4">
        <texture id="normal" texture="red"/><texture id="over" texture="green"/>
        <texture id="down" texture="blue"/><texture id="disabled" texture="white"/></element>)";
    const struct {
        const char* name;
        void (*change)(KCButton&);
        const char* shown;
    } cases[] = {
        {"disabled", [](KCButton& b) { b.SetDisabled(true); }, "3"},
        // Its hover picture is not decoded while it is hidden: the normal one stands in.
        {"lit", [](KCButton& b) { b.SetLit(true); }, "0"},
        {"lit and disabled", [](KCButton& b) { b.SetLit(true), b.SetDisabled(true); }, "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KCButton* button = Make(full);
        button->SetVisible(false);
        // A few frames let the hidden button settle, so that a resting button gets no further
        // updates.
        for (int i = 0; i < 3; ++i) {
            manager->UpdateFrame();
        }
        const uint32_t resting = button->updateCount;
        c.change(*button);
        manager->UpdateFrame();
        // The setter wakes the button for exactly one update, enough to apply the new look.
        EXPECT_EQ(button->updateCount, resting + 1);
        std::string shown;
        for (int layer = KCButton::kLayerNormal; layer <= KCButton::kLayerDisabled; ++layer) {
            // No null check is needed here because the full element defines a picture for all four
            // layers.
            if (button->GetTexture(layer, 0)->mVisible) {
                shown += std::to_string(layer);
            }
        }
        EXPECT_EQ(shown, c.shown);
        delete button;
    }
}

TEST_F(ButtonTest, AnOverAnimationRestartsWhenThePointerHasLeft)
{
    KCButton* button = Make(R"(<element width="4" height="4"><texture id="normal" texture="red"/>
        <texture id="over" texture="green"/></element>)");
    KCTexture* over = button->GetTexture(KCButton::kLayerOver, 0);
    ASSERT_NE(over, nullptr);
    // The over picture is placed on a later frame, so the test can see whether the next updates
    // keep that frame or reset it.
    over->mCurrentFrame = 3;
    button->isOver = true;
    button->Update();
    EXPECT_EQ(over->mCurrentFrame, 3);
    button->isOver = false;
    button->Update();
    EXPECT_EQ(over->mCurrentFrame, 0);
}

TEST_F(ButtonTest, ReportsEnterHoverPressAtOnceAndTheClickOnlyWhenReleasedOnItWithTheFocus)
{
    Make(R"(<element x="10" y="20" width="40" height="20"/>)", &listener);

    manager->HandleMouseMove(15, 25);
    // The hover position is relative to the button: (15 - 10, 25 - 20) gives 5,5.
    EXPECT_EQ(listener.Take(), (std::vector<std::string>{"enter", "hover 5,5"}));
    manager->HandleMouseDown(15, 25, Plix::WidgetManager::ClickLeftDouble);
    // The number after "press" is the click count: the double left click gives 2, and every other
    // click in this test gives 1.
    EXPECT_EQ(listener.Take(), (std::vector<std::string>{"press 2"})) << "the press is told at once";
    manager->HandleMouseUp(15, 25, Plix::WidgetManager::ClickLeft);
    EXPECT_EQ(listener.Take(), (std::vector<std::string>{"release"}));

    // Pressed, dragged off and released outside: no click.
    manager->HandleMouseDown(15, 25, Plix::WidgetManager::ClickRight);
    // (5, 5) lies outside the button, which spans x 10 to 50 and y 20 to 40, so the drag reports a
    // leave and the release that follows reports nothing.
    manager->HandleMouseDrag(5, 5);
    manager->HandleMouseUp(5, 5, Plix::WidgetManager::ClickRight);
    EXPECT_EQ(listener.Take(), (std::vector<std::string>{"press 1", "leave"}));

    // Every mouse button clicks; not while another window has the input.
    manager->HandleMouseMove(20, 30);
    manager->HandleMouseDown(20, 30, Plix::WidgetManager::ClickMiddle);
    manager->HandleMouseUp(20, 30, Plix::WidgetManager::ClickMiddle);
    manager->appHasFocus = false;
    manager->HandleMouseDown(20, 30, Plix::WidgetManager::ClickLeft);
    manager->HandleMouseUp(20, 30, Plix::WidgetManager::ClickLeft);
    // Without the focus, the press is still reported but its release is not.
    EXPECT_EQ(listener.Take(),
              (std::vector<std::string>{"enter", "hover 10,10", "press 1", "release", "press 1"}));
}

TEST_F(ButtonTest, TellsHeldOnEveryUpdateWhilePressedWithThePointerOnIt)
{
    KCButton* button = Make(R"(<element width="40" height="20"/>)", &listener);
    manager->HandleMouseMove(5, 5);
    manager->HandleMouseDown(5, 5, Plix::WidgetManager::ClickLeft);
    // The enter, hover and press events are dropped here, so that only the updates' events are
    // checked.
    listener.Take();
    button->Update();
    button->Update();
    manager->HandleMouseDrag(100, 100);
    button->Update();
    // Once the pointer has been dragged off, the next update reports a leave instead of held.
    EXPECT_EQ(listener.Take(), (std::vector<std::string>{"held", "held", "leave"}));
}

TEST_F(ButtonTest, WithoutAListenerOrWhileDisabledItStaysQuiet)
{
    KCButton* alone = Make(R"(<element width="40" height="20"/>)");
    manager->HandleMouseMove(5, 5);
    manager->HandleMouseDown(5, 5, Plix::WidgetManager::ClickLeft);
    // This part makes no assertion: the press, update and release must simply run without a
    // listener.
    alone->Update();
    manager->HandleMouseUp(5, 5, Plix::WidgetManager::ClickLeft);
    manager->HandleMouseMove(300, 300);

    // The framework sends nothing to a disabled widget; a press that reaches one anyway is not told.
    KCButton* button = Make(R"(<element x="100" width="40" height="20"/>)", &listener);
    button->disabled = true;
    // The handler is called directly, because the manager would not route the press to a disabled
    // button.
    button->OnMouseButtonDown(1, 1, 0, 1);
    EXPECT_TRUE(listener.Take().empty());
}

TEST_F(ButtonTest, HoverAndClickPlayTheirSoundsAndTheCursorIsActiveWhileHovered)
{
    InitSquall();
    ASSERT_TRUE(IsSoundAvailable());
    fakes.sound.SetFileReader(nullptr);
    engine->GetSoundManager()->Load(XmlSelectNode(Element(R"(<element><sounds>
        <sound name="tick" path="tick.wav"/><sound name="clack" path="clack.wav"/></sounds></element>)"), "."));
    engine->GetCursorManager()->Load(Element(R"(<element>
        <cursors mode="normal" image="white"/><cursors mode="active" image="red"/></element>)"),
                                     engine->GetTextureRegistry());
    const int tick = engine->GetSoundManager()->FindSample("tick")->Handle();
    const int clack = engine->GetSoundManager()->FindSample("clack")->Handle();
    auto played = [&] {
        std::vector<int> handles;
        for (const std::string& call : fakes.sound.CallsStartingWith("PlaySample(")) {
            // The eleven characters of "PlaySample(" are skipped, and stoi reads the handle number
            // that follows them.
            handles.push_back(std::stoi(call.substr(11)));
        }
        // The recorded calls are cleared, so each call of played reports only the sounds started
        // since the previous one.
        fakes.sound.calls.clear();
        return handles;
    };
    Make(R"(<element width="40" height="20" snd_hover="tick" snd_click="clack"/>)");
    // Anything played while the button was being built is discarded.
    played();

    manager->HandleMouseMove(5, 5);
    EXPECT_EQ(engine->GetCursorManager()->GetCurrentMode(), "active");
    EXPECT_EQ(played(), std::vector<int>{tick});
    manager->HandleMouseDown(5, 5, Plix::WidgetManager::ClickLeft);
    manager->HandleMouseUp(5, 5, Plix::WidgetManager::ClickLeft);
    EXPECT_EQ(played(), std::vector<int>{clack});
    manager->HandleMouseMove(100, 100);
    EXPECT_EQ(engine->GetCursorManager()->GetCurrentMode(), "normal");
    // Leaving the button restores the normal cursor and plays no sound.
    EXPECT_TRUE(played().empty());
}

// The caption: a button of 40 x 20 at (8, 8) on a 64 x 64 screen, its caption "Play" in the block font (16 x 8,
// the top half painted).
class CaptionTest : public ButtonTest {
protected:
    // Each caption test draws into this 64 x 64 image, which is cleared before every draw.
    CaptionTest() { screen.Create(64, 64); }

    // Only the height varies; the position and width stay at (8, 8) and 40, which the expected
    // coordinates rely on.
    KCButton* MakeCaption(const std::string& attributes, const std::string& textattrs, int height = 20)
    {
        return Make(R"(<element x="8" y="8" width="40" height=")" + std::to_string(height) + R"(" label="play" )" +
                    attributes + ">" + textattrs + "</element>");
    }
    void DrawButton(KCButton& button)
    {
        screen.Clear();
        Plix::Graphics g(&screen);
        button.Draw(g);
    }
    // Pixels are stored row by row, 64 to a row.
    uint32_t At(int x, int y) { return screen.GetBits()[y * 64 + x]; }

    static constexpr const char* kRedNormal = R"(<textattr id="normal" font="block" color="FFFF0000"/>)";
    Plix::MemoryImage screen;
};

TEST_F(CaptionTest, IsPlacedByItsAlignmentsAndOffsets)
{
    const struct {
        const char* attributes;
        // Centred: x = 8 + (40 - 16) / 2 = 20 and y = 8 + (20 - 8) / 2 = 14. Bottom: y = 8 + 20 -
        // 8 = 20. Right: x = 8 + 40 - 16 = 32.
        int x, y;  // where the painted 16 x 4 band of the caption starts on the screen
    } cases[] = {
        {"", 20, 14},                              // centred both ways
        {R"(valign="1")", 20, 20},                 // on the bottom edge
        {R"(valign="7")", 20, 8},                  // any other value: at the top
        {R"(justify="1")", 32, 14},                // right
        {R"(justify="2")", 8, 14},                 // any other value: left
        {R"(hoffset="3" woffset="-5")", 15, 17},   // shifted down and left
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        KCButton* button = MakeCaption(c.attributes, kRedNormal);
        DrawButton(*button);
        EXPECT_EQ(At(c.x, c.y), kRed);
        EXPECT_EQ(At(c.x + 14, c.y + 3), kRed);  // the matrix draw leaves the button's last column out
        // These four pixels lie just outside the painted band on each side, so a caption placed
        // one pixel off fails here.
        EXPECT_NE(At(c.x - 1, c.y), kRed);
        EXPECT_NE(At(c.x + 16, c.y), kRed);
        EXPECT_NE(At(c.x, c.y - 1), kRed);
        EXPECT_NE(At(c.x, c.y + 4), kRed);
        delete button;
    }

    // Taller than a 4-pixel button and centred, the caption starts 2 pixels above it: only the lower half of
    // its painted band shows. At the top it would fill the button.
    KCButton* low = MakeCaption("", kRedNormal, 4);
    DrawButton(*low);
    EXPECT_EQ(At(20, 8), kRed);
    EXPECT_EQ(At(20, 9), kRed);
    // Centred in height 4, the caption starts at 8 + (4 - 8) / 2 = 6, so its painted rows 6 to 9
    // are cut to rows 8 and 9 inside the button.
    EXPECT_EQ(At(20, 10), 0u);
    EXPECT_EQ(At(20, 7), 0u) << "nothing outside the button";
}

TEST_F(CaptionTest, TakesThePassColourOfTheStateAndDrawsThePassesInOrder)
{
    const struct {
        const char* name;
        const char* textattrs;
        bool over, disabled;
        // With the default centring, this is pixel (20, 14).
        uint32_t expected;  // at the caption's first pixel
    } cases[] = {
        {"normal", R"(<textattr id="normal" font="block" color="FFFF0000" hcolor="FF00FF00" dcolor="0xFF0000FF"/>)",
         false, false, kRed},
        {"hovered", R"(<textattr id="normal" font="block" color="FFFF0000" hcolor="FF00FF00" dcolor="0xFF0000FF"/>)",
         true, false, kGreen},
        {"disabled", R"(<textattr id="normal" font="block" color="FFFF0000" hcolor="FF00FF00" dcolor="0xFF0000FF"/>)",
         true, true, kBlue},
        {"no hcolor: hovered keeps the colour", kRedNormal, true, false, kRed},
        {"no dcolor: disabled keeps the colour", kRedNormal, false, true, kRed},
        {"no color: opaque black", R"(<textattr id="normal" font="block" hcolor="FF00FF00"/>)", false, false,
         0xFF000000},
        {"a colour without hexadecimal digits reads 0, as every colour of the description does",
         R"(<textattr id="normal" font="block" color="red"/>)", false, false, 0},
        {"the normal pass over the shadow",
         R"(<textattr id="normal" font="block" color="FFFF0000"/><textattr id="shadow" font="block" color="FF0000FF"/>)",
         false, false, kRed},
        {"the gradient over the normal pass",
         R"(<textattr id="gradient" font="block" color="FF00FF00"/><textattr id="normal" font="block" color="FFFF0000"/>)",
         false, false, kGreen},
        {"a pass without a font draws nothing",
         R"(<textattr id="normal" font="block" color="FFFF0000"/><textattr id="gradient" color="FF00FF00"/>)", false,
         false, kRed},
        {"no caption without the normal pass's font",
         R"(<textattr id="shadow" font="block" color="FF0000FF"/><textattr id="normal" color="FFFF0000"/>)", false,
         false, 0},
    };
    // Each case sets the hover and disabled state before drawing; the disabled colour wins even
    // while the pointer is over the button.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KCButton* button = MakeCaption("", c.textattrs);
        button->isOver = c.over;
        button->disabled = c.disabled;
        DrawButton(*button);
        EXPECT_EQ(At(20, 14), c.expected);
        delete button;
    }
}

TEST_F(CaptionTest, IsRedrawnWhenItsLookChangesAndDroppedWhenTheButtonGoesAway)
{
    KCButton* button = MakeCaption("", R"(<textattr id="normal" font="block" color="FFFF0000" hcolor="FF00FF00"/>)");
    DrawButton(*button);
    EXPECT_EQ(At(20, 14), kRed);
    // (10, 10) lies inside the button, so this move enters it.
    manager->HandleMouseMove(10, 10);
    DrawButton(*button);
    EXPECT_EQ(At(20, 14), kGreen) << "entering redraws it in the hover colour";
    // The last three arguments are the normal, hover and disabled colours; the later call shows
    // that the third one is the disabled colour.
    button->SetTextAttr(KCButton::kPassNormal, engine->GetFonts()->GetFont("block"), Color(kBlue), Color(kBlue),
                        Color(kBlue));
    DrawButton(*button);
    EXPECT_EQ(At(20, 14), kBlue) << "new pass colours show at once";
    button->SetTextAttr(KCButton::kPassNormal, engine->GetFonts()->GetFont("block"), Color(kBlue), Color(kBlue),
                        Color(kRed));
    manager->HandleMouseMove(60, 60);  // away: nothing else redraws the caption
    DrawButton(*button);
    button->SetDisabled(true);
    DrawButton(*button);
    // The button is no longer hovered, so only the disabled colour can have turned the caption
    // red.
    EXPECT_EQ(At(20, 14), kRed) << "a button disabled shows the disabled colour at once";
    button->SetDisabled(false);
    DrawButton(*button);
    EXPECT_EQ(At(20, 14), kBlue) << "and enabled again, the colour of its state";

    button->SetLabel(u"Go");  // 8 wide: centred at 24
    DrawButton(*button);
    // "Go" is centred at 8 + (40 - 8) / 2 = 24, so pixel 20 is now left blank.
    EXPECT_EQ(At(20, 14), 0u);
    EXPECT_EQ(At(24, 14), kBlue);
    // In a 20 x 20 button the caption starts at x = 8 + (20 - 16) / 2 = 10 and y = 14, so pixel
    // (14, 14) falls inside its band.
    button->Resize(8, 8, 20, 20);
    DrawButton(*button);
    // The caption image is as wide as the button.
    EXPECT_EQ(button->GetCaptionImage()->GetWidth(), 20);
    EXPECT_EQ(At(14, 14), kBlue);
    button->SetVisible(false);
    // Hiding the button drops its caption image.
    EXPECT_EQ(button->GetCaptionImage(), nullptr);

    // A size no screen needs makes no image rather than gigabytes of one.
    button->SetVisible(true);
    button->Resize(8, 8, 20000, 20000);
    DrawButton(*button);
    // The draw still succeeds and simply shows no caption.
    EXPECT_EQ(button->GetCaptionImage(), nullptr);
}

}  // namespace
