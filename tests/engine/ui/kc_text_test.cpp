#include "engine/ui/kc_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/effects/kc_effect.h"
#include "engine/fonts/kc_font.h"
#include "engine/text/kc_text_vars.h"
#include "engine/text/loc_table.h"
#include "engine/textures/kc_texture.h"
#include "framework/app/plix_app_base.h"
#include "framework/widgets/widget_manager.h"
#include "tests/engine/ui/engine_widget_test_support.h"

namespace kc_text_test {

namespace {

using uitest::BlockFont;
using uitest::Screen;

// "onchange" restarts a long timer: its position tells how many updates ago the message came.
constexpr const char* kEffects = R"(<effects>
  <effect name="pulse">
    <timers><timer name="beat" type="usual" ftime="100" direction="forward"/></timers>
    <messages><message name="onchange" timer_id="beat" command="start"/></messages>
  </effect>
</effects>)";

class CountingText : public KCText {
public:
    using KCText::KCText;
    int renders = 0;

protected:
    void RenderImage(Plix::MemoryImage& image, int count) override
    {
        ++renders;
        KCText::RenderImage(image, count);
    }
};

class TextTest : public uitest::EngineWidgetTest {
protected:
    TextTest()
    {
        engine->GetFonts()->SetFont("block", std::make_unique<BlockFont>(uitest::kBlockShape));
        font = engine->GetFonts()->GetFont("block");
        LoadEffectBytes(kEffects);
        Picture("red", 0xFFFF0000);
        Picture("blue", 0xFF0000FF);
    }

    // A shown text of white blocks at the origin.
    std::unique_ptr<CountingText> Make(const std::u16string& source, int w = 120, int h = 20)
    {
        auto text = std::make_unique<CountingText>(nullptr);
        text->Resize(0, 0, w, h);
        text->SetTextAttr(KCText::kPassNormal, font, Color::White, Color(128, 128, 128));
        text->SetText(source);
        text->SetVisible(true);
        return text;
    }
    std::unique_ptr<CountingText> Load(const std::string& element)
    {
        auto text = std::make_unique<CountingText>(nullptr);
        text->LoadXml(Element(element));
        return text;
    }
    // How many character blocks are drawn on the row, counting cells from x0.
    static int Blocks(Screen& screen, int y, int x0 = 0)
    {
        int n = 0;
        for (int x = x0 + 2; x < screen.width; x += uitest::kBlockShape.cell) {
            n += screen.At(x, y) != 0;
        }
        return n;
    }
    static void Frame(KCText& text, Screen& screen)
    {
        text.Update();
        screen.image.Clear();
        Plix::Graphics g(&screen.image);
        text.Draw(g);
    }
    KCTextVars& Vars() { return *engine->GetTextVars(); }
    // The frame after a text was laid out ahead: drawn from that image, the pixels of a text never laid out ahead
    // (plain); or, its money changed from 12 to 1300 in between, laid out anew.
    static void ExpectDrawnAsMadeOrAnew(const CountingText& text, Screen& screen, Screen& plain, bool changed)
    {
        EXPECT_EQ(text.renders, changed ? 2 : 1);
        if (changed) {
            EXPECT_EQ(Blocks(screen, 5), 8);
            return;
        }
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 128; ++x)
                ASSERT_EQ(screen.At(x, y), plain.At(x, y)) << x << "," << y;
    }

    Plix::Font* font = nullptr;
};

TEST_F(TextTest, MarkersAreFilledFromTheTextVariables)
{
    Vars().SetInt("money", 12);
    Vars().Set("", u"E");
    const struct {
        const char16_t* source;
        const char16_t* shown;
    } cases[] = {
        {u"Cash: %money%$", u"Cash: 12$"},
        {u"%money%%money%", u"1212"},
        {u"[%nobody%]", u"[]"},              // never set: nothing
        {u"left %money", u"left "},          // unclosed at the end: dropped
        {u"[%%]", u"[E]"},                   // the variable without a name
        {u"%mon\u0165y%", u"12"},            // a name takes the low byte of each unit
    };
    for (const auto& c : cases) {
        auto text = Make(c.source);
        text->Update();
        EXPECT_EQ(text->GetExpandedText(), c.shown) << std::string(c.source, c.source + 5);
        EXPECT_EQ(text->GetVisibleLength(), static_cast<int>(std::u16string(c.shown).size()));
    }
}

TEST_F(TextTest, AChangedVariableRebuildsOnceAndSendsOnchangeOnce)
{
    engine->GetLocTable()->Add("cash", u"Cash %money%");
    auto text = Load("<kctext width='120' height='20' visible='1' effect='pulse' label='cash'>"
                     "<textattr id='normal' color='FFFFFFFF' font='block'/></kctext>");
    ASSERT_NE(text->GetEffect(), nullptr);
    const KCTimer& beat = *text->GetEffect()->GetTimer(0);
    Vars().SetInt("money", 12);
    Screen screen;

    Frame(*text, screen);
    EXPECT_EQ(text->GetExpandedText(), u"Cash 12");
    EXPECT_EQ(Blocks(screen, 5), 6);
    EXPECT_EQ(text->renders, 1);
    EXPECT_NEAR(beat.GetPosition(), 0.01, 1e-6) << "the first expansion is a change too";

    for (int i = 0; i < 3; ++i) Frame(*text, screen);
    EXPECT_EQ(text->renders, 1) << "unchanged variables: the cached image is drawn again";
    EXPECT_EQ(Blocks(screen, 5), 6);
    EXPECT_NEAR(beat.GetPosition(), 0.04, 1e-6);

    Vars().SetInt("money", 1300);
    Frame(*text, screen);
    EXPECT_EQ(text->GetExpandedText(), u"Cash 1300");
    EXPECT_EQ(Blocks(screen, 5), 8);
    EXPECT_NEAR(beat.GetPosition(), 0.01, 1e-6);
    Frame(*text, screen);
    EXPECT_EQ(text->renders, 2);
    EXPECT_NEAR(beat.GetPosition(), 0.02, 1e-6) << "onchange came once";

    // Hidden, the image goes; shown again, it is laid out anew from the same text.
    text->SetVisible(false);
    text->SetVisible(true);
    Frame(*text, screen);
    EXPECT_EQ(text->renders, 3);
    EXPECT_EQ(Blocks(screen, 5), 8);
}

// A text expanded ahead of its first update (a day's first frame, drawn before the day's first update) makes its
// image in that draw; the update then keeps it, still telling the effect, and the pixels are those of a text never
// expanded ahead. A variable changed in between makes the update's draw lay it out anew.
TEST_F(TextTest, ATextExpandedAheadMakesTheImageItsUpdateKeeps)
{
    engine->GetLocTable()->Add("cash", u"Cash %money%");
    const std::string element = "<kctext width='120' height='20' visible='1' effect='pulse' label='cash'>"
                                "<textattr id='normal' color='FFFFFFFF' font='block'/></kctext>";
    Vars().SetInt("money", 12);
    Screen plain;
    auto reference = Load(element);
    Frame(*reference, plain);

    for (const bool changedBetween : {false, true}) {
        SCOPED_TRACE(changedBetween);
        Vars().SetInt("money", 12);
        auto text = Load(element);
        const KCTimer& beat = *text->GetEffect()->GetTimer(0);
        text->ExpandAhead();
        EXPECT_EQ(text->GetExpandedText(), u"Cash 12");
        Screen ahead;
        Plix::Graphics g(&ahead.image);
        text->Draw(g);
        EXPECT_EQ(text->renders, 1);
        EXPECT_EQ(Blocks(ahead, 5), 6);
        EXPECT_EQ(beat.GetPosition(), 0.0) << "nothing told the effect yet";

        if (changedBetween)
            Vars().SetInt("money", 1300);
        Screen screen;
        Frame(*text, screen);
        EXPECT_NEAR(beat.GetPosition(), 0.01, 1e-6) << "the update still tells the effect";
        ExpectDrawnAsMadeOrAnew(*text, screen, plain, changedBetween);
    }

    // Hidden in its tree, or expanded already, it is left as it is.
    KCCandyWidget parent(nullptr);
    auto* hidden = new KCText(&parent);
    parent.AddChild("t", hidden);
    hidden->SetText(u"%money%");
    hidden->SetVisible(true);
    parent.ExpandTextsAheadInTree();
    EXPECT_TRUE(hidden->GetExpandedText().empty()) << "the parent is hidden";
    parent.SetVisible(true);
    parent.ExpandTextsAheadInTree();
    EXPECT_EQ(hidden->GetExpandedText(), u"1300");
    hidden->Update();
    Vars().SetInt("money", 5);
    hidden->ExpandAhead();
    EXPECT_EQ(hidden->GetExpandedText(), u"1300") << "expanded by its update: the update follows changes itself";
}

// A screen about to come (a day's end) makes its texts' images while hidden: shown, its first frame draws them
// as made, with the pixels of a text never made ahead; a variable changed in between lays the text out anew, and a
// text hidden in the tree makes nothing.
TEST_F(TextTest, TextsMadeAheadInAHiddenTreeAreDrawnFromTheirImages)
{
    engine->GetLocTable()->Add("cash", u"Cash %money%");
    Vars().SetInt("money", 12);
    Screen plain;
    auto reference = Make(u"Cash %money%");
    Frame(*reference, plain);

    for (const bool changedBetween : {false, true}) {
        SCOPED_TRACE(changedBetween);
        Vars().SetInt("money", 12);
        KCCandyWidget parent(nullptr);
        parent.Resize(0, 0, 128, 20);
        auto* text = new CountingText(&parent);
        parent.AddChild("t", text);
        text->Resize(0, 0, 120, 20);
        text->SetTextAttr(KCText::kPassNormal, font, Color::White, Color(128, 128, 128));
        text->SetText(u"Cash %money%");
        text->SetVisible(true);
        auto* unseen = new CountingText(&parent);
        parent.AddChild("u", unseen);
        unseen->Resize(0, 0, 120, 20);
        unseen->SetTextAttr(KCText::kPassNormal, font, Color::White, Color(128, 128, 128));
        unseen->SetText(u"%money%");

        parent.MakeTextImagesAheadInTree();
        EXPECT_EQ(text->GetExpandedText(), u"Cash 12");
        EXPECT_EQ(text->renders, 1);
        EXPECT_EQ(unseen->renders, 0) << "hidden in the tree: nothing made";
        EXPECT_TRUE(unseen->GetExpandedText().empty());

        if (changedBetween)
            Vars().SetInt("money", 1300);
        parent.SetVisible(true);
        Screen screen;
        Frame(*text, screen);
        ExpectDrawnAsMadeOrAnew(*text, screen, plain, changedBetween);
    }
}

TEST_F(TextTest, AHiddenTextCatchesUpOnItsFirstVisibleUpdate)
{
    KCCandyWidget parent(nullptr);
    auto* text = new KCText(&parent);
    parent.AddChild("t", text);
    text->SetText(u"%day%");
    text->SetVisible(true);
    Vars().Set("day", u"1");
    parent.SetVisible(true);
    text->Update();
    EXPECT_EQ(text->GetExpandedText(), u"1");

    parent.SetVisible(false);
    Vars().Set("day", u"2");
    text->Update();
    EXPECT_EQ(text->GetExpandedText(), u"1") << "no expansion while hidden";
    parent.SetVisible(true);
    text->Update();
    EXPECT_EQ(text->GetExpandedText(), u"2");
}

TEST_F(TextTest, TheVisibleLengthDrawsThatManyCharactersWhereTheFullLayoutPutsThem)
{
    const struct {
        const char16_t* source;
        int width;
        int length;
        int firstRow, secondRow;  // blocks drawn on each line
    } cases[] = {
        {u"ABCDEFGHIJ", 120, 5, 5, 0},
        {u"ABCDEFGHIJ", 120, 0, 0, 0},
        {u"ABCDEFGHIJ", 120, -3, 0, 0},
        {u"ABCDEFGHIJ", 120, 99, 10, 0},
        {u"AAAA BBBB", 30, 7, 4, 2},  // the second word is already on its own line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        auto text = Make(c.source, c.width, 30);
        text->Update();
        text->SetVisibleLength(c.length);  // what a typing effect does within the update
        Screen screen;
        Plix::Graphics g(&screen.image);
        text->Draw(g);
        EXPECT_EQ(Blocks(screen, 5), c.firstRow);
        EXPECT_EQ(Blocks(screen, 15), c.secondRow);
    }
}

TEST_F(TextTest, TheTextBlockIsPlacedByItsAlignmentAndOffsets)
{
    const struct {
        int valign, hoffset, woffset;
        int top, left;  // of the first character's block
    } cases[] = {
        {-1, 0, 0, 0, 0}, {0, 0, 0, 15, 0}, {1, 0, 0, 30, 0}, {-1, 3, 12, 3, 12}, {1, -4, 6, 26, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "valign " << c.valign << " offsets " << c.hoffset << "," << c.woffset);
        auto text = Load("<kctext x='0' y='0' width='60' height='40' valign='" + std::to_string(c.valign) +
                         "' hoffset='" + std::to_string(c.hoffset) + "' woffset='" + std::to_string(c.woffset) +
                         "'><textattr id='normal' color='FFFFFFFF' font='block'/></kctext>");
        text->SetText(u"AB");
        text->SetVisible(true);
        Screen screen;
        Frame(*text, screen);
        EXPECT_EQ(screen.At(c.left + 1, c.top), 0xFFFFFFu);
        // The last row of a widget is left to the clip: the block's own rows short of its last are checked.
        EXPECT_EQ(screen.At(c.left + 1, c.top + 8), 0xFFFFFFu);
        if (c.top > 0) {
            EXPECT_EQ(screen.At(c.left + 1, c.top - 1), 0u);
        }
        EXPECT_EQ(screen.At(c.left + 1, c.top + 10), 0u);
        if (c.left > 0) {
            EXPECT_EQ(screen.At(c.left - 1, c.top + 1), 0u);
        }
    }
}

TEST_F(TextTest, DisabledTextTakesItsDisabledColourAndBackground)
{
    auto text = Load("<kctext width='60' height='20' visible='1' woffset='10'>"
                     "<textattr id='normal' color='FFFFFFFF' dcolor='0xFF808080' font='block'/>"
                     "<texture id='normal' texture='red' width='4' height='4'/>"
                     "<texture id='disabled' texture='blue' width='4' height='4'/></kctext>");
    text->SetText(u"A");
    Screen screen;
    Frame(*text, screen);
    EXPECT_EQ(screen.At(1, 1), 0xFF0000u);
    EXPECT_EQ(screen.At(12, 5), 0xFFFFFFu);

    text->SetDisabled(true);
    Frame(*text, screen);
    EXPECT_EQ(screen.At(1, 1), 0x0000FFu);
    EXPECT_EQ(screen.At(12, 5), 0x808080u);

    text->SetDisabled(false);
    Frame(*text, screen);
    EXPECT_EQ(screen.At(1, 1), 0xFF0000u);
    EXPECT_EQ(screen.At(12, 5), 0xFFFFFFu);
}

TEST_F(TextTest, ABackgroundTakesANewPicture)
{
    auto text = Load("<kctext width='60' height='20' visible='1'>"
                     "<texture id='normal' texture='red' width='4' height='4'/></kctext>");
    Screen screen;
    Frame(*text, screen);
    EXPECT_EQ(screen.At(1, 1), 0xFF0000u);
    ImageHandle blue = engine->GetTextureRegistry()->Find("blue");
    text->SetImage(1, blue, Rect(0, 0, 4, 4));  // no layer 1: nothing
    text->SetImage(2, blue, Rect(0, 0, 4, 4));
    Frame(*text, screen);
    EXPECT_EQ(screen.At(1, 1), 0xFF0000u);
    text->SetImage(0, blue, Rect(0, 0, 2, 2));
    Frame(*text, screen);
    EXPECT_EQ(screen.At(1, 1), 0x0000FFu);
    EXPECT_EQ(screen.At(3, 3), 0u) << "the new source rectangle";
    text->SetImageAll(engine->GetTextureRegistry()->Find("red"));
    Frame(*text, screen);
    EXPECT_EQ(screen.At(1, 1), 0xFF0000u);
}

TEST_F(TextTest, AnOverrideImageReplacesTextAndBackgrounds)
{
    auto text = Load("<kctext width='60' height='20' visible='1' woffset='10'>"
                     "<textattr id='normal' color='FFFFFFFF' font='block'/>"
                     "<texture id='normal' texture='red' width='4' height='4'/></kctext>");
    text->SetText(u"A");
    Plix::MemoryImage green;
    green.Create(60, 20);
    for (int i = 0; i < 60 * 20; ++i) green.GetBits()[i] = 0xFF00FF00;
    green.BitsChanged();
    text->SetOverrideImage(&green);
    Screen screen;
    Frame(*text, screen);
    // The sized draw may round the channel down by one.
    auto isGreen = [&](int x, int y) { return (screen.At(x, y) & 0xFF00FF) == 0 && screen.At(x, y) >= 0xF000; };
    EXPECT_TRUE(isGreen(1, 1));
    EXPECT_TRUE(isGreen(12, 5));
    EXPECT_TRUE(isGreen(59, 19));
    EXPECT_EQ(screen.At(60, 5), 0u);

    text->SetOverrideImage(nullptr);
    Frame(*text, screen);
    EXPECT_EQ(screen.At(1, 1), 0xFF0000u);
    EXPECT_EQ(screen.At(12, 5), 0xFFFFFFu);
}

TEST_F(TextTest, AnEmptyTextBlanksWhatWasShown)
{
    auto text = Make(u"AB");
    Screen screen;
    Frame(*text, screen);
    EXPECT_EQ(Blocks(screen, 5), 2);
    text->SetText(u"");
    Frame(*text, screen);
    EXPECT_EQ(Blocks(screen, 5), 0);
    EXPECT_EQ(text->GetExpandedText(), u"");
    text->SetText(u"C");
    Frame(*text, screen);
    EXPECT_EQ(Blocks(screen, 5), 1);
}

TEST_F(TextTest, ReadsItsAttributes)
{
    engine->GetLocTable()->Add("hello", u"Hello");
    auto text = Load("<kctext width='50' height='10' label='hello' line_spacing='14' justify='1' fps='12' "
                     "valign='0' oneshot='1'>"
                     "<textattr id='shadow' color='0x80102030' font='block'/>"
                     "<textattr id='gradient' color='ff00ff00' dcolor='zz' font='none'/>"
                     "<texture id='normal' texture='not_registered'/>"
                     "<texture id='disabled' texture='blue'/></kctext>");
    EXPECT_EQ(text->GetText(), u"Hello");
    EXPECT_EQ(text->GetLineSpacing(), 14);
    EXPECT_EQ(text->GetJustify(), 1);
    EXPECT_EQ(text->GetFps(), 12);
    EXPECT_EQ(text->GetVAlign(), 0);
    EXPECT_TRUE(text->GetOneShot());
    EXPECT_EQ(text->GetPassFont(KCText::kPassShadow), font);
    EXPECT_EQ(text->GetPassColor(KCText::kPassShadow), Color(0x10, 0x20, 0x30, 0x80));
    EXPECT_EQ(text->GetPassDisabledColor(KCText::kPassShadow), Color(0x10, 0x20, 0x30, 0x80)) << "dcolor: color";
    EXPECT_EQ(text->GetPassFont(KCText::kPassGradient), nullptr) << "an unknown font";
    EXPECT_EQ(text->GetPassColor(KCText::kPassGradient), Color(0, 0xFF, 0, 0xFF));
    EXPECT_EQ(text->GetPassDisabledColor(KCText::kPassGradient), Color(0, 0, 0, 0)) << "no digits: 0";
    EXPECT_EQ(text->GetPassFont(KCText::kPassNormal), nullptr);
    EXPECT_EQ(text->GetTexture(0, 0), nullptr) << "an unregistered picture is skipped";
    ASSERT_NE(text->GetTexture(1, 0), nullptr);
    EXPECT_EQ(text->GetTexture(1, 0)->mSrcRect, Rect(0, 0, 50, 10)) << "the widget's size by default";
    EXPECT_EQ(text->AsText(), text.get());

    EXPECT_EQ(Load("<kctext label='missing'/>")->GetText(), u"$missing");
    EXPECT_EQ(Load("<kctext/>")->GetText(), u"");
}

// Animated pictures in a hidden parent: a text (its layer 1 the disabled look) and a plain picture.
class TextPicturesTest : public TextTest {
protected:
    struct World {
        KCCandyWidget parent{nullptr};  // hidden, as every new widget
        KCText* text = nullptr;
        KCCandyWidget* plain = nullptr;
    };

    KCTexture* Animated(int fps, int count, bool oneShot)
    {
        auto* texture = new KCTexture;
        for (int i = 0; i < count; ++i) {
            texture->mFrames.push_back(engine->GetTextureRegistry()->Find(i % 2 ? "red" : "blue"));
        }
        texture->mFps = fps;
        texture->mFrameCount = count;
        texture->mOneShot = oneShot;
        return texture;
    }
    // hiddenPictures: the parent shown and the pictures hidden themselves; else the other way round.
    void Build(World& w, bool hiddenPictures)
    {
        w.text = new KCText(&w.parent);
        w.plain = new KCCandyWidget(&w.parent);
        w.parent.AddChild("text", w.text);
        w.parent.AddChild("plain", w.plain);
        w.parent.Resize(0, 0, 100, 100);
        w.parent.SetVisible(hiddenPictures);
        for (KCCandyWidget* child : {static_cast<KCCandyWidget*>(w.text), w.plain}) {
            child->Resize(10, 10, 40, 20);
            child->SetVisible(!hiddenPictures);
        }
        w.text->AddTexture(0, Animated(12, 10, true));
        w.text->AddTexture(1, Animated(25, 3, false));  // the disabled look
        w.text->AddTexture(2, Animated(7, 4, false));
        w.plain->AddTexture(0, Animated(30, 5, false));
        w.plain->AddTexture(1, Animated(12, 6, true));
    }
    // The same widgets twice: walked by the manager, and given their whole update by the test.
    void BuildBoth(bool hiddenPictures)
    {
        Build(walked, hiddenPictures);
        Build(whole, hiddenPictures);
        manager.AddChild(&walked.parent);
    }
    // Every picture's frame, time, play and visibility alike in both (a read: it pays what is owed); with
    // transforms, the marks and the pictures' places too.
    static void ExpectAlike(World& one, World& other, bool transforms)
    {
        for (const auto& [a, b] : {std::pair<KCCandyWidget*, KCCandyWidget*>{one.text, other.text},
                                   std::pair<KCCandyWidget*, KCCandyWidget*>{one.plain, other.plain}}) {
            if (transforms) {
                EXPECT_EQ(a->dirty, b->dirty);
            }
            for (int layer = 0; layer < 3; ++layer) {
                const KCTexture* x = a->GetTexture(layer, 0);
                const KCTexture* y = b->GetTexture(layer, 0);
                if (!x || !y) {
                    EXPECT_EQ(x, y);
                    continue;
                }
                EXPECT_EQ(x->mCurrentFrame, y->mCurrentFrame) << "layer " << layer;
                EXPECT_EQ(x->mTime, y->mTime) << "layer " << layer;
                EXPECT_EQ(x->mPlaying, y->mPlaying) << "layer " << layer;
                EXPECT_EQ(x->mVisible, y->mVisible) << "layer " << layer;
                if (transforms) {
                    EXPECT_EQ(x->mTransform.m[0][2], y->mTransform.m[0][2]) << "layer " << layer;
                }
            }
        }
    }

    World walked;
    World whole;
    Plix::WidgetManager manager{nullptr};
};

TEST_F(TextPicturesTest, AnimatedPicturesRunOnInTheWalkAsTheirWholeUpdateRunsThem)
{
    // The same widgets twice: walked by a manager, which lets a widget whose update only runs its pictures' frames
    // coast, and given the whole update at every step. Both go through the same changes; their pictures and texts
    // must agree at every step.
    BuildBoth(false);

    const struct {
        int step;
        std::function<void(World&)> change;
    } changes[] = {
        {30, [](World& w) { w.text->SetText(u"ab"); }},
        {45, [](World& w) { w.parent.SetVisible(true); }},
        {60, [](World& w) { w.text->SetVisibleLength(1); }},
        {75, [](World& w) { w.text->RestartTextures(), w.plain->RestartTextures(); }},
        {90, [](World& w) { w.text->ResetTextureFrames(); }},
        {100, [](World& w) { w.text->MarkDrawn(), w.plain->MarkDrawn(); }},
        {105, [](World& w) { w.text->dirty = w.plain->dirty = false; }},  // the mark taken by no draw
        {110, [](World& w) { w.text->SetDisabled(true); }},
        {125, [](World& w) { w.plain->Move(3, 4); }},
        {140, [](World& w) { w.text->GetTexture(2, 0)->mFps = 0; }},
        {150, [](World& w) { w.parent.SetVisible(false); }},
        {160, [](World& w) { w.text->SetText(u"%day%"); }},
        {170, [](World& w) { w.parent.SetVisible(true); }},
        {180, [&](World&) { Vars().Set("day", u"2"); }},
    };
    Vars().Set("day", u"1");
    int coasted = 0;
    for (int step = 0; step < 200; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        for (const auto& c : changes) {
            if (c.step == step) {
                c.change(walked);
                c.change(whole);
            }
        }
        manager.UpdateFrame();
        whole.parent.Update();
        whole.text->Update();
        whole.plain->Update();
        coasted += walked.text->coasting && walked.plain->coasting;

        ExpectAlike(walked, whole, true);
        EXPECT_EQ(walked.text->GetExpandedText(), whole.text->GetExpandedText());
        EXPECT_EQ(walked.text->GetVisibleLength(), whole.text->GetVisibleLength());
        if (testing::Test::HasFailure()) {
            break;
        }
    }
    EXPECT_EQ(whole.text->GetExpandedText(), u"2");
    EXPECT_GT(coasted, 100) << "most steps coast";
    manager.RemoveAllChildren(false, false);
}

TEST_F(TextPicturesTest, HiddenPicturesOweTheirCoastingStepsAndPayThemAsTheirWholeUpdateRunsThem)
{
    // A hidden text and picture of their own, walked (their coasting steps owed until something reads or changes
    // their pictures) and given the whole update at every step; both go through the same changes.
    BuildBoth(true);
    ASSERT_NE(Plix::gPlixApp, nullptr);
    const int frameMs = Plix::gPlixApp->mFrameTime;

    const struct {
        int step;
        std::function<void(World&)> change;
        bool look = true;  // the pictures compared right after the change
    } changes[] = {
        {40, [](World& w) { w.text->IsAnyTexturePlaying(); }},  // a read alone
        {55, [](World& w) { w.text->SetDisabled(true); }},
        {70, [](World& w) { w.text->RestartTextures(), w.plain->RestartTextures(); }},
        {90, [](World& w) { w.plain->ResetTextureFrames(); }},
        {100, [&](World& w) { w.plain->AddTexture(2, Animated(9, 3, false)); }},
        {110, [](World&) { Plix::gPlixApp->mFrameTime = 17; }, false},
        {130, [](World& w) { w.text->GetTexture(2, 0)->mFps = 5; }},
        {140, [](World& w) { w.text->SetDisabled(false); }},
        {150, [](World& w) { w.text->SetVisible(true), w.plain->SetVisible(true); }},
        {165, [](World& w) { w.text->SetVisible(false), w.plain->SetVisible(false); }},
        {170, [&](World&) { Plix::gPlixApp->mFrameTime = frameMs; }, false},
        {180, [](World& w) { w.plain->ClearTextures(); }},
    };
    // Read now and then: a read pays what is owed. Right after a change too, before the step that follows it.
    const auto compare = [&] { ExpectAlike(walked, whole, false); };
    int owing = 0;
    for (int step = 0; step < 240 && !testing::Test::HasFailure(); ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        for (const auto& c : changes) {
            if (c.step == step) {
                c.change(walked);
                c.change(whole);
                if (c.look) {
                    compare();
                }
            }
        }
        const uint32_t counted[] = {walked.text->updateCount, walked.plain->updateCount};
        manager.UpdateFrame();
        walked.parent.SettleOwedSteps();  // the steps counted for both at once, handed to each
        whole.parent.Update();
        whole.text->Update();
        whole.plain->Update();
        owing += walked.text->coastOwed > 1 && walked.plain->coastOwed > 1;
        if (walked.text->coasting && walked.plain->coasting) {
            EXPECT_EQ(walked.text->updateCount, counted[0] + 1) << "an owed step counts as an update all the same";
            EXPECT_EQ(walked.plain->updateCount, counted[1] + 1) << "an owed step counts as an update all the same";
        }
        if (step % 37 == 36) {
            compare();
        }
    }
    compare();
    Plix::gPlixApp->mFrameTime = frameMs;
    EXPECT_GT(owing, 100) << "most steps are owed";
    manager.RemoveAllChildren(false, false);
}

}  // namespace

}  // namespace kc_text_test
