/*
 * Tests the bar, slider, animation, edit field and dialog widgets, each built from a small element
 * on a running engine whose registry holds one-colour pictures. A widget is made by `Load`, then
 * shown, updated, pressed or drawn into a `Screen`, and its pixels are read back through `Sample`,
 * which turns each pixel into one letter so that a row of samples compares as a string. The tests
 * check how value over max fills a bar's segments, that pictures are locked only while a widget is
 * shown and are among those it lists, how a slider maps a press and its value to a position, and
 * how an animation steps through its frames.
 */
#include "engine/ui/kc_bar.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/textures/image_handle.h"
#include "engine/textures/kc_image_desc.h"
#include "engine/ui/kc_anim.h"
#include "engine/ui/kc_dialog.h"
#include "engine/ui/kc_edit_widget.h"
#include "engine/ui/kc_slider.h"
#include "engine/ui/kc_text.h"
#include "tests/engine/ui/engine_widget_test_support.h"

namespace {

using uitest::Screen;

class SmallWidgetTest : public uitest::EngineWidgetTest {
protected:
    SmallWidgetTest()
    {
        // "full" and "none" are 10 by 10, so one 10-pixel bar segment draws from each; "none"
        // shares red's colour but has its own registry entry, so its lock count can be read apart
        // from "red".
        Picture("full", 0xFF00FF00, 10, 10);
        Picture("none", 0xFFFF0000, 10, 10);
        Picture("red", 0xFFFF0000);
        Picture("green", 0xFF00FF00);
        Picture("blue", 0xFF0000FF);
    }
    template <typename W>
    std::unique_ptr<W> Load(const std::string& element, KCCandyWidget* parent = nullptr)
    {
        // The parent is passed to the widget's constructor; the bar and anim tests pass none.
        auto widget = std::make_unique<W>(parent);
        // `Element` replaces the fixture's one document on each call, so only the latest element's
        // nodes stay alive; the widget must be loaded before the next `Load` or `Element`.
        widget->LoadXml(Element(element));
        return widget;
    }
    // 'F' the fill colour (green), 'E' the empty one (red), 'B' blue, '.' nothing. Stretched draws may round a
    // full channel down by one.
    static char Sample(Screen& screen, int x, int y)
    {
        // `At` drops alpha, so a transparent, untouched pixel reads 0 and becomes '.'.
        const uint32_t p = screen.At(x, y);
        const uint32_t r = p >> 16, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (p == 0) return '.';
        // Taking 0xFE as well as 0xFF lets a stretched draw round a channel down: 0x00FE00 still
        // reads 'F'. Any mix of channels reads '?' and fails the comparison.
        if (g >= 0xFE && r == 0 && b == 0) return 'F';
        if (r >= 0xFE && g == 0 && b == 0) return 'E';
        if (b >= 0xFE && r == 0 && g == 0) return 'B';
        return '?';
    }
};

// Samples fall at x = 2, 7, …, 127, 26 in all. In "half", 10 segments of 10 pixels with 2 of 4
// give 5 filled: samples 2 to 47 read F, 52 to 97 read E, and the 6 past x 100 read '.'. A width
// of 95 holds 9 whole segments, so E stops after 87. With max 0, any positive value fills the bar
// and zero or less leaves it empty. At scale 0.5 the drawn bar is 50 pixels, half filled.
TEST_F(SmallWidgetTest, ABarFillsItsSegmentsByValueOverMax)
{
    const char* const pictures = "<texture id='fill' texture='full'/><texture id='empty' texture='none'/>";
    const struct {
        const char* name;
        int width;  // the height is 10
        const char* segWidth;  // attribute text, null: none
        int max, value;
        float scale;
        const char* shown;  // sampled every 5 pixels from x = 2
    } cases[] = {
        {"half", 100, "10", 4, 2, 1, "FFFFFFFFFFEEEEEEEEEE......"},
        {"a partial segment is left out", 95, "10", 4, 2, 1, "FFFFFFFFFFEEEEEEEE........"},
        {"narrower than a segment", 5, "10", 4, 4, 1, ".........................."},
        {"no segment width", 100, nullptr, 4, 2, 1, ".........................."},
        {"max 0, positive value", 40, "10", 0, 3, 1, "FFFFFFFF.................."},
        {"max 0, value 0", 40, "10", 0, 0, 1, "EEEEEEEE.................."},
        {"max 0, negative value", 40, "10", 0, -1, 1, "EEEEEEEE.................."},
        {"full beyond max", 40, "10", 4, 9, 1, "FFFFFFFF.................."},
        {"scaled to half", 100, "10", 4, 2, 0.5f, "FFFFFEEEEE................"},
        {"two thousand million segments: only those in the clip", 2147483647, "1", 1, 1, 1,
         "FFFFFFFFFFFFFFFFFFFFFFFFFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A null `segWidth` leaves the attribute out, so the "no segment width" case draws nothing
        // at all.
        std::string element = "<kcbar width='" + std::to_string(c.width) + "' height='10'";
        if (c.segWidth) element += std::string(" seg_width='") + c.segWidth + "'";
        auto bar = Load<KCBar>(element + ">" + pictures + "</kcbar>");
        bar->SetScale(c.scale);
        bar->SetMax(c.max);
        bar->SetValue(c.value);
        // Row 5 lies inside the 10-pixel-tall bar drawn from y 0.
        Screen screen(130, 16);
        Plix::Graphics g(&screen.image);
        bar->Draw(g);
        std::string shown;
        for (int x = 2; x < 130; x += 5) shown += Sample(screen, x, 5);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(SmallWidgetTest, ABarTakesItsPicturesFromTheRegistryAndLocksThemWhileShown)
{
    auto bar = Load<KCBar>("<kcbar width='30' height='8' seg_width='6'>"
                           "<texture id='fill' texture='full' u='2' v='1'/>"
                           "<texture id='empty' texture='no_such_picture'/></kcbar>");
    // u and v give the source's corner (2, 1); its width is seg_width and its height the widget's
    // 8.
    EXPECT_EQ(bar->GetFill().mSrcRect, Rect(2, 1, 6, 8)) << "seg_width wide, the widget's height by default";
    EXPECT_TRUE(bar->GetEmpty().mFrames.empty()) << "an unregistered picture is skipped";
    Screen screen;
    Plix::Graphics g(&screen.image);
    bar->SetMax(1);
    bar->SetValue(1);
    bar->Draw(g);
    // The empty picture was never registered, so the bar has only one of its two pictures and
    // paints nothing.
    EXPECT_EQ(screen.At(1, 1), 0u) << "nothing without both pictures";

    bar->SetImage(engine->GetTextureRegistry()->Find("none"));
    // `Find` makes a fresh unlocked handle each time, so asking for the count adds no lock of its
    // own.
    auto locks = [&] { return engine->GetTextureRegistry()->Find("none").GetDesc()->GetLockCount(); };
    bar->SetVisible(true);
    // Once shown, the bar holds two locks on "none"; hiding gives both back.
    EXPECT_EQ(locks(), 2);
    bar->Draw(g);
    EXPECT_EQ(Sample(screen, 1, 1), 'E');
    bar->SetVisible(false);
    EXPECT_EQ(locks(), 0);
}

// What a widget lists as its pictures is what is decoded ahead for it: every picture it locks once shown must be
// among them, or it would be decoded on the main thread when it shows.
TEST_F(SmallWidgetTest, AWidgetListsEveryPictureItLocksWhenShown)
{
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<KCCandyWidget>()>>> cases = {
        {"bar", [&] { return Load<KCBar>("<kcbar width='30' height='8'><texture id='fill' texture='full'/>"
                                         "<texture id='empty' texture='none'/></kcbar>"); }},
        {"animation", [&] { return Load<KCAnim>("<kcanim width='4' height='4' fps='10'><texture texture='red'/>"
                                                "<texture texture='green'/></kcanim>"); }},
        {"edit field", [&] { return Load<KCEditWidget>("<kcedit width='30' height='8'><texture id='normal' "
                                                       "texture='blue'/><texture id='disabled' texture='red'/>"
                                                       "</kcedit>"); }},
        {"dialog with a hidden part", [&] {
             // A dialog needs the engine, so it is built here rather than through `Load`.
             auto dialog = std::make_unique<KCDialog>(nullptr, engine.get());
             dialog->LoadXml(Element("<kcdialog width='40' height='40'><texture id='normal' texture='green'/>"
                                     "<element name='bar' type='kcbar' visible='0'><texture id='fill' "
                                     "texture='full'/></element></kcdialog>"));
             return std::unique_ptr<KCCandyWidget>(std::move(dialog));
         }},
    };
    TextureRegistry& registry = *engine->GetTextureRegistry();
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        std::unique_ptr<KCCandyWidget> widget = make();
        std::set<KCImageDesc*> listed;
        // Listing comes before showing, so it must also reach the hidden bar child, whose picture
        // is never locked.
        widget->ForEachPictureInTree([&listed](ImageHandle& handle) { listed.insert(handle.GetDesc()); });
        widget->SetVisible(true);
        widget->ShowChildren();
        int locked = 0;
        // A picture locked by the shown widget but missing from the list would fail here, naming
        // its id.
        for (const char* id : {"full", "none", "red", "green", "blue"}) {
            KCImageDesc* desc = registry.Find(id).GetDesc();
            if (desc->GetLockCount() > 0) {
                ++locked;
                EXPECT_EQ(listed.count(desc), 1u) << id;
            }
        }
        // At least one lock must be seen, or the check above would pass without checking anything.
        EXPECT_GT(locked, 0);
        // Hiding hands the locks back before the widget is destroyed at the end of the iteration.
        widget->SetVisible(false);
    }
}

// A slider 200 wide with a zone from 10 to 190 and dead zones of 15 at either end, max 100.
constexpr const char* kSlider =
    "<kcslider width='200' height='20' mz_x='10' mz_y='0' mz_width='180' mz_height='20' mz_dz1='15' "
    "mz_dz2='15'>"
    "<element name='back' type='kctext' width='200' height='20'/>"
    "<element name='bar' type='kcbar' width='200' height='20' seg_width='10'/>"
    "<element name='thumb' type='kctext' x='10' width='20' height='20'/></kcslider>";

TEST_F(SmallWidgetTest, ASliderPressSetsTheValueByWhereItLands)
{
    auto slider = Load<KCSlider>(kSlider);
    ASSERT_NE(slider->GetBar(), nullptr);
    ASSERT_NE(slider->GetThumb(), nullptr);
    ASSERT_NE(slider->GetBack(), nullptr);
    for (KCCandyWidget* child : {static_cast<KCCandyWidget*>(slider->GetBar()),
                                 static_cast<KCCandyWidget*>(slider->GetThumb()),
                                 static_cast<KCCandyWidget*>(slider->GetBack())}) {
        // None of the three children take the mouse, so presses inside them reach the slider
        // itself.
        EXPECT_FALSE(child->mouseVisible);
    }
    slider->SetMax(100);
    EXPECT_EQ(slider->GetBar()->GetMax(), 100);

    const struct {
        int x, y;
        int value;  // -1: unchanged (starts at 33)
    } presses[] = {
        {12, 5, 0},     // inside the zone, before the first dead zone ends
        {190, 5, 100},  // beyond width - dz2
        {100, 5, 50},   // (100 - 10) / 180 of max
        {15, 5, 2},     // the first point past the dead zone
        {185, 5, 97},   // the last point before the second
        {5, 5, -1},     // left of the zone
        {100, 21, -1},  // below it
        {191, 5, -1},   // right of it
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        // Each press starts from 33, so a press that changes nothing is seen as 33.
        slider->SetValue(33);
        slider->OnMouseButtonDown(p.x, p.y, 1, 1);
        const int expected = p.value < 0 ? 33 : p.value;
        // The slider's value is passed on to its bar as well. A press at 185, the last point
        // before the second dead zone, gives (185 - 10) / 180 of 100 = 97.2, kept as 97.
        EXPECT_EQ(slider->GetValue(), expected);
        EXPECT_EQ(slider->GetBar()->GetValue(), expected);
    }
}

TEST_F(SmallWidgetTest, ASliderPlacesItsThumbAlongTheTrackAndHoldsItsValue)
{
    auto slider = Load<KCSlider>(kSlider);
    slider->SetVisible(true);
    slider->SetMax(100);
    const struct {
        int value;
        int thumbX;
        int held;
    } cases[] = {{50, 90, 50}, {0, 10, 0}, {100, 170, 100}, {3, 10, 3}, {150, 170, 100}, {-5, 10, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        slider->SetValue(c.value);
        slider->Update();
        EXPECT_EQ(slider->GetThumb()->x, c.thumbX);
        EXPECT_EQ(slider->GetValue(), c.held);
    }

    // Hidden, the value is not held.
    slider->SetVisible(false);
    slider->SetValue(150);
    // Hidden, an update leaves 150 as set.
    slider->Update();
    EXPECT_EQ(slider->GetValue(), 150);
}

TEST_F(SmallWidgetTest, ASliderWithoutChildrenOrZoneWidthStaysWhole)
{
    auto slider = Load<KCSlider>("<kcslider width='100' height='10' mz_height='10'/>");
    EXPECT_EQ(slider->GetBar(), nullptr);
    slider->SetVisible(true);
    slider->SetMax(10);
    slider->SetValue(4);
    // Without mz_width the zone is one column wide, and a press in it gives 0.
    slider->OnMouseButtonDown(0, 5, 0, 1);  // the zone is the one column at x 0
    EXPECT_EQ(slider->GetValue(), 0);
    slider->Update();

    // A child that goes empties its slot.
    auto full = Load<KCSlider>(kSlider);
    // Deleting a child clears the slider's pointer to it, so later calls do not touch the freed
    // bar.
    delete full->GetBar();
    EXPECT_EQ(full->GetBar(), nullptr);
    full->SetValue(3);
    EXPECT_EQ(full->GetValue(), 3);
}

TEST_F(SmallWidgetTest, AnAnimationPlaysItsFramesAtItsRateAndStartsOverWhenShown)
{
    // The second picture is not registered, so the frames are red, green and blue.
    const char* const frames =
        "<texture texture='red'/><texture texture='missing'/><texture texture='green'/><texture texture='blue'/>";
    const struct {
        bool oneshot;
        // At 10 frames a second each frame lasts 10 updates. After 35 updates a looping animation
        // has wrapped back to 0, and a oneshot one stays on its last frame and stops.
        int frameAt[5];  // after 5, 15, 25, 35 and 45 updates of 10 ms
    } cases[] = {{false, {0, 1, 2, 0, 1}}, {true, {0, 1, 2, 2, 2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.oneshot);
        auto anim = Load<KCAnim>(std::string("<kcanim width='4' height='4' fps='10' oneshot='") +
                                 (c.oneshot ? "1" : "0") + "'>" + frames + "</kcanim>");
        ASSERT_EQ(anim->GetFrameCount(), 3u) << "the unregistered frame is skipped";
        anim->SetVisible(true);
        int updates = 0;
        for (int i = 0; i < 5; ++i) {
            // `updates` carries over between rounds, so each round adds just enough updates to
            // reach 5, 15, 25, 35 and then 45.
            for (; updates < 5 + 10 * i; ++updates) anim->Update();
            EXPECT_EQ(anim->GetCurrentFrame(), static_cast<std::size_t>(c.frameAt[i])) << updates;
        }
        EXPECT_EQ(anim->IsStopped(), c.oneshot);
    }

    auto anim = Load<KCAnim>(std::string("<kcanim width='4' height='4' fps='10'>") + frames + "</kcanim>");
    anim->SetVisible(true);
    // 15 updates puts the animation halfway through the second frame.
    for (int i = 0; i < 15; ++i) anim->Update();
    Screen screen;
    {
        Plix::Graphics g(&screen.image);
        anim->Draw(g);
    }
    EXPECT_EQ(Sample(screen, 1, 1), 'F') << "the second frame, green";

    anim->SetVisible(false);
    EXPECT_TRUE(anim->IsStopped());
    // Updates while hidden do not move the frame, and showing the widget again starts over at
    // frame 0.
    for (int i = 0; i < 20; ++i) anim->Update();
    anim->SetVisible(true);
    EXPECT_EQ(anim->GetCurrentFrame(), 0u);
    // After 9 updates the first frame has not used up its 10; 2 more pass that point.
    for (int i = 0; i < 9; ++i) anim->Update();
    EXPECT_EQ(anim->GetCurrentFrame(), 0u) << "the first frame gets its whole tenth again";
    for (int i = 0; i < 2; ++i) anim->Update();
    EXPECT_EQ(anim->GetCurrentFrame(), 1u);

    // Without frames or without a rate nothing moves and nothing is drawn.
    auto still = Load<KCAnim>("<kcanim width='4' height='4' fps='0'><texture texture='red'/></kcanim>");
    auto empty = Load<KCAnim>("<kcanim width='4' height='4' fps='10'/>");
    still->SetVisible(true);
    empty->SetVisible(true);
    for (int i = 0; i < 50; ++i) {
        still->Update();
        empty->Update();
    }
    EXPECT_EQ(still->GetCurrentFrame(), 0u);
    screen.image.Clear();
    Plix::Graphics g(&screen.image);
    empty->Draw(g);
    // With no frames the anim paints nothing, and the pixel stays transparent black.
    EXPECT_EQ(screen.At(1, 1), 0u);
}

}  // namespace
