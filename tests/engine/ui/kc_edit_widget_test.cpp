#include "engine/ui/kc_edit_widget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/app/kc_engine.h"
#include "engine/fonts/kc_font.h"
#include "engine/textures/texture_registry.h"
#include "engine/xml/xml_access.h"
#include "framework/draw/font.h"
#include "framework/draw/graphics.h"
#include "framework/text/string_convert.h"
#include "framework/widgets/widget_manager.h"
#include "graphics/software/memory_image.h"
#include "platform/window/virtual_keys.h"
#include "tests/engine/app/engine_on_fakes.h"
#include "tests/engine/textures/engine_content.h"
#include "tests/engine/ui/block_font.h"
#include "tests/framework/pak/pak_test_util.h"
#include "tests/support/fakes/fake_clipboard.h"
#include "tests/support/temp_dir.h"

namespace {

namespace vk = plat::vk;

// Every unit is a cell 8 pixels wide holding a solid block (x + 1 .. x + 6, the 8 rows above the baseline) in the
// drawing colour; 'W' is 40 wide. Control characters and '~' have no width, so the field refuses them.
constexpr uitest::BlockFont::Shape kCellShape{
    .cell = 8, .ascent = 8, .height = 10, .blockHeight = 8, .insetLeft = 1, .insetRight = 1,
    .widthOf = [](char16_t ch) { return ch < 32 || ch == u'~' ? 0 : ch == u'W' ? 40 : 8; }};

// Stands for the dialog above the field's own: it hears the keys the field hands up.
class KeyListener : public KCCandyWidget {
public:
    KeyListener() : KCCandyWidget(nullptr) {}
    void OnKeyDown(int key) override { keys.push_back(key); }
    std::vector<int> keys;
};

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kGrey = 0xFF808080;

// A running engine over fakes with a fake clipboard; the field (200 x 20) sits in a dialog at (100, 50) under a
// listener covering the screen, so that its screen origin is (120, 80).
class EditWidgetTest : public testing::Test {
protected:
    EditWidgetTest()
    {
        Plix::AppServices services = fakes.Services();
        services.clipboard = &clipboard;
        engine = fakes.MakeEngine(dir.path(), services);
        engine->GetFonts()->SetFont("cells", std::make_unique<uitest::BlockFont>(kCellShape));
        font = engine->GetFonts()->GetFont("cells");

        top = std::make_unique<KeyListener>();
        top->Resize(0, 0, 1024, 768);
        dialog = new KCCandyWidget(top.get());
        dialog->Resize(100, 50, 400, 200);
        top->AddChild("dialog", dialog);
        manager().AddChild(top.get());
        top->SetVisible(true);
        dialog->SetVisible(true);
        NewField();
    }

    // A new field in place of the old one, shown and focused.
    void NewField()
    {
        delete edit;
        edit = new KCEditWidget(dialog);
        edit->Resize(20, 30, 200, 20);
        dialog->AddChild("edit", edit);
        edit->SetTextAttr(KCEditWidget::PassNormal, font, Color(kRed), Color(kGreen));
        edit->mHiliteFill = Color(kBlue);
        edit->SetVisible(true);
        manager().SetFocus(edit);
    }

    Plix::WidgetManager& manager() { return *engine->GetWidgetManager(); }

    void Key(uint32_t key)
    {
        manager().HandleKeyDown(static_cast<int>(key));
        manager().HandleKeyUp(static_cast<int>(key));
    }
    void WithModifier(uint32_t modifier, uint32_t key, char16_t ch = 0)
    {
        manager().HandleKeyDown(static_cast<int>(modifier));
        manager().HandleKeyDown(static_cast<int>(key));
        if (ch) {
            manager().HandleChar(ch);
        }
        manager().HandleKeyUp(static_cast<int>(key));
        manager().HandleKeyUp(static_cast<int>(modifier));
    }

    // Plays a script as the platform delivers it: a plain character is its key (letters and digits) and its
    // character; {NAME} is a key, {^NAME} the key with Control, {+NAME} with Shift; {^C} and the like send the
    // control character the platform makes of Ctrl+letter.
    void Type(const std::u16string& script)
    {
        static const std::pair<const char16_t*, uint32_t> kKeys[] = {
            {u"BS", vk::VK_BACK},    {u"DEL", vk::VK_DELETE}, {u"HOME", vk::VK_HOME}, {u"END", vk::VK_END},
            {u"LEFT", vk::VK_LEFT},  {u"RIGHT", vk::VK_RIGHT}, {u"ENTER", vk::VK_RETURN},
            {u"ESC", vk::VK_ESCAPE},
        };
        for (std::size_t i = 0; i < script.size(); ++i) {
            const char16_t ch = script[i];
            if (ch != u'{') {
                const bool letter = (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z');
                const bool digit = ch >= u'0' && ch <= u'9';
                const int key = letter ? (ch & ~0x20) : digit ? ch : ch == u' ' ? vk::VK_SPACE : 0;
                if (key) {
                    manager().HandleKeyDown(key);
                }
                manager().HandleChar(ch);
                if (key) {
                    manager().HandleKeyUp(key);
                }
                continue;
            }
            const std::size_t end = script.find(u'}', i);
            std::u16string name = script.substr(i + 1, end - i - 1);
            i = end;
            uint32_t modifier = 0;
            if (name[0] == u'^' || name[0] == u'+') {
                modifier = name[0] == u'^' ? vk::VK_CONTROL : vk::VK_SHIFT;
                name.erase(0, 1);
            }
            if (name.size() == 1) {  // Ctrl+letter
                WithModifier(vk::VK_CONTROL, name[0], static_cast<char16_t>(name[0] - u'A' + 1));
                continue;
            }
            for (const auto& [keyName, code] : kKeys) {
                if (name == keyName) {
                    const char16_t synthesised =
                        code == vk::VK_BACK || code == vk::VK_RETURN || code == vk::VK_ESCAPE ? code : 0;
                    if (modifier) {
                        WithModifier(modifier, code, synthesised);
                    } else {
                        manager().HandleKeyDown(static_cast<int>(code));
                        if (synthesised) {
                            manager().HandleChar(synthesised);
                        }
                        manager().HandleKeyUp(static_cast<int>(code));
                    }
                }
            }
        }
    }

    // The field drawn onto a 240 x 40 screen at (10, 10); the field's pixel (x, y) is then At(x, y).
    struct Drawn {
        explicit Drawn(KCEditWidget& edit)
        {
            screen.Create(240, 40);
            screen.Clear();
            Plix::Graphics g(&screen);
            g.Translate(10, 10);
            edit.Draw(g);
        }
        // The colour at the field's pixel by name ("red", "green", "blue", "grey", "clear"), allowing for the
        // rounding of the tinted blit.
        std::string At(int x, int y)
        {
            const uint32_t argb = screen.GetBits()[(y + 10) * 240 + x + 10];
            if ((argb >> 24) < 0x10) {
                return "clear";
            }
            auto level = [argb](int shift) {
                const uint32_t v = (argb >> shift) & 0xFF;
                return v >= 0xF0 ? 'H' : v <= 0x10 ? 'L' : v >= 0x70 && v <= 0x90 ? 'M' : '?';
            };
            const std::string rgb{level(16), level(8), level(0)};
            return rgb == "HLL" ? "red" : rgb == "LHL" ? "green" : rgb == "LLH" ? "blue" : rgb == "MMM" ? "grey" : rgb;
        }
        Plix::MemoryImage screen;
    };

    testing_support::TempDir dir;
    pak_test::CurrentDir here{dir.path()};
    enginetest::EngineOnFakes fakes;
    plat::FakeClipboard clipboard;
    std::unique_ptr<KCEngine> engine;
    Plix::Font* font = nullptr;
    std::unique_ptr<KeyListener> top;
    KCCandyWidget* dialog = nullptr;
    KCEditWidget* edit = nullptr;
};

TEST_F(EditWidgetTest, KeyScriptsGiveTextCaretAndAnchor)
{
    const struct {
        const char* name;
        std::u16string start;  // SetText (keeping the view at the start) before the script, when not empty
        int maxLength;
        const char* clip;  // the clipboard before the script (UTF-8)
        std::u16string script;
        std::u16string text;
        int caret;
        int anchor;
        const char* clipAfter;  // null: unchanged
    } cases[] = {
        {"16 typed keep 15", u"", -1, "", u"abcdefghijklmnop", u"abcdefghijklmno", 15, -1, nullptr},
        {"the maximum length cuts", u"", 12, "", u"abcdefghijklmnop", u"abcdefghijkl", 12, -1, nullptr},
        {"a typed space is refused", u"", -1, "", u"ab cd", u"abcd", 4, -1, nullptr},
        {"a pasted space is kept", u"", -1, "x y", u"a{^V}", u"ax y", 4, -1, nullptr},
        {"undrawable characters are refused", u"", -1, "", u"a~b", u"ab", 2, -1, nullptr},
        {"SetText selects all: one letter replaces it", u"hello", -1, "", u"x", u"x", 1, -1, nullptr},
        {"Ctrl+Left from the end of two words", u"ab cd", -1, "", u"{END}{^LEFT}", u"ab cd", 3, -1, nullptr},
        {"Ctrl+Right from the start", u"ab cd", -1, "", u"{HOME}{^RIGHT}", u"ab cd", 3, -1, nullptr},
        {"Ctrl+Left over a Cyrillic word", u"ab где", -1, "", u"{END}{^LEFT}", u"ab где", 3, -1, nullptr},
        {"Shift+Left selects", u"", -1, "", u"abcd{+LEFT}{+LEFT}", u"abcd", 2, 4, nullptr},
        {"Left without Shift goes to the selection's start", u"", -1, "", u"abcd{+LEFT}{+LEFT}{LEFT}", u"abcd", 2,
         -1, nullptr},
        {"Backspace removes the selection", u"", -1, "", u"abcd{+LEFT}{+LEFT}{BS}", u"ab", 2, -1, nullptr},
        {"Delete removes at the caret", u"", -1, "", u"abc{HOME}{DEL}", u"bc", 0, -1, nullptr},
        {"Backspace at the start removes nothing", u"", -1, "", u"ab{HOME}{BS}", u"ab", 0, -1, nullptr},
        {"a typed letter over a selection replaces it", u"", -1, "", u"abcd{+LEFT}{+LEFT}x", u"abx", 3, -1,
         nullptr},
        {"Ctrl+Z restores the text before a run of typing", u"", -1, "", u"abc{^Z}", u"", 0, -1, nullptr},
        {"a second Ctrl+Z redoes", u"", -1, "", u"abc{^Z}{^Z}", u"abc", 3, -1, nullptr},
        {"backspacing after typing is one undo step", u"", -1, "", u"abc{BS}{BS}{^Z}", u"", 0, -1, nullptr},
        {"Ctrl+C copies and keeps the selection", u"", -1, "", u"abcd{+HOME}{^C}", u"abcd", 0, 4, "abcd"},
        {"Ctrl+X cuts", u"", -1, "", u"abcd{+LEFT}{+LEFT}{^X}", u"ab", 2, -1, "cd"},
        {"Ctrl+C without a selection copies nothing", u"", -1, "old", u"ab{^C}", u"ab", 2, -1, "old"},
        {"a paste goes in at the caret", u"", -1, "XY", u"abc{LEFT}{^V}", u"abXYc", 4, -1, nullptr},
        {"a paste stops at the line's end and drops undrawable characters", u"", -1, "a~b\r\nc", u"{^V}", u"ab",
         2, -1, nullptr},
        {"a refused paste keeps the caret", u"", -1, "0123456789", u"abcde{LEFT}{^V}", u"abcde", 4, -1, nullptr},
        {"a paste over a selection is cut to 15", u"", -1, "ABCDEFGHIJKLMNOPQRST", u"abc{+LEFT}{^V}",
         u"abABCDEFGHIJKLM", 15, -1, nullptr},
        {"a refused character keeps the caret", u"", -1, "", u"abcdefghijklmno{HOME}z", u"abcdefghijklmno", 0,
         -1, nullptr},
        {"Enter changes nothing", u"", -1, "", u"ab{+LEFT}{ENTER}", u"ab", 1, 2, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewField();
        edit->mMaxLength = c.maxLength;
        if (!c.start.empty()) {
            edit->SetText(c.start, true);
        }
        clipboard.setText(c.clip);
        Type(c.script);
        EXPECT_EQ(Plix::ToString(edit->GetText()), Plix::ToString(c.text));
        EXPECT_EQ(edit->GetCaret(), c.caret);
        EXPECT_EQ(edit->GetAnchor(), c.anchor);
        EXPECT_EQ(clipboard.text(), c.clipAfter ? c.clipAfter : c.clip);
    }
}

TEST_F(EditWidgetTest, EnterAndEscapeReachTheDialogAboveTheFieldsOwn)
{
    Type(u"a{ENTER}{ESC}");
    EXPECT_EQ(top->keys, (std::vector<int>{vk::VK_RETURN, vk::VK_ESCAPE}));

    // A field without a grandparent (or without any parent) drops them.
    KCEditWidget lone(nullptr);
    lone.SetTextAttr(KCEditWidget::PassNormal, font, Color(kRed), Color(kGreen));
    lone.ProcessKey(vk::VK_RETURN, 0);
    lone.ProcessKey(0, u'q');
    EXPECT_EQ(Plix::ToString(lone.GetText()), "q");
}

TEST_F(EditWidgetTest, ClipboardCarriesCyrillicAsUtf8BothWays)
{
    clipboard.setText("Привет\nвторая строка");
    Type(u"{^V}");
    EXPECT_EQ(edit->GetText(), u"Привет");
    Type(u"{+LEFT}{+LEFT}{+LEFT}{^C}");
    EXPECT_EQ(clipboard.text(), "вет");
}

TEST_F(EditWidgetTest, LongPasteOverSelectionThenBackspaceAndDrawStaysInsideTheText)
{
    clipboard.setText("ABCDEFGHIJKLMNOPQRST");
    edit->Resize(20, 30, 60, 20);  // scrolls: the text is wider than the field
    Type(u"abc{+LEFT}{^V}{BS}");
    EXPECT_EQ(edit->GetText(), u"abABCDEFGHIJKL");
    EXPECT_EQ(edit->GetCaret(), 14);
    EXPECT_LE(edit->GetScroll(), 14);
    Drawn drawn(*edit);  // draws the text from the scroll onward
    EXPECT_EQ(drawn.At(5, 5), "red");
}

TEST_F(EditWidgetTest, NarrowFieldWithWideGlyphsStopsScrollingAtTheLastCharacter)
{
    edit->Resize(20, 30, 20, 20);  // narrower than one 'W' + 8
    edit->SetText(u"WWW", false);
    EXPECT_EQ(edit->GetScroll(), 2);
    Type(u"{HOME}{END}");
    EXPECT_EQ(edit->GetScroll(), 2);
    EXPECT_EQ(edit->GetCaret(), 3);
}

TEST_F(EditWidgetTest, WithoutAFontNothingIsEnteredAndTheCaretStaysAtZero)
{
    edit->SetTextAttr(KCEditWidget::PassNormal, nullptr, Color(kRed), Color(kGreen));
    clipboard.setText("paste");
    Type(u"ab{^V}");
    EXPECT_EQ(edit->GetText(), u"");
    EXPECT_EQ(edit->GetCaret(), 0);
    edit->SetText(u"kept", true);
    EXPECT_EQ(edit->CharIndexAt(100, 5), 0);
    Drawn drawn(*edit);
    EXPECT_EQ(drawn.At(5, 5), "clear");
}

TEST_F(EditWidgetTest, MouseSetsTheCaretDragsASelectionAndDoubleClickSelectsAWord)
{
    edit->SetText(u"ab cd", true);
    // Cells are 8 wide from x 4: boundaries at 4, 12, 20, 28, 36, 44; the field's origin is (120, 80).
    const int y = 90;
    manager().HandleMouseDown(120 + 10, y, 1);  // just past the middle of 'a'
    EXPECT_EQ(edit->GetCaret(), 1);
    EXPECT_EQ(edit->GetAnchor(), -1);
    manager().HandleMouseDrag(120 + 35, y);
    EXPECT_EQ(edit->GetCaret(), 4);
    EXPECT_EQ(edit->GetAnchor(), 1);
    manager().HandleMouseUp(120 + 35, y, 1);
    EXPECT_EQ(edit->GetAnchor(), 1);

    // A press and release on the same place leave no selection.
    manager().HandleMouseDown(120 + 2, y, 1);
    manager().HandleMouseUp(120 + 2, y, 1);
    EXPECT_EQ(edit->GetCaret(), 0);
    EXPECT_EQ(edit->GetAnchor(), -1);

    // Double click inside "cd": the release selects the word under the pointer again.
    manager().HandleMouseDown(120 + 30, y, 1);
    manager().HandleMouseUp(120 + 30, y, 1);
    manager().HandleMouseDown(120 + 30, y, 2);
    EXPECT_EQ(edit->GetAnchor(), 3);
    EXPECT_EQ(edit->GetCaret(), 5);
    manager().HandleMouseUp(120 + 30, y, 2);
    EXPECT_EQ(edit->GetAnchor(), 3);
    EXPECT_EQ(edit->GetCaret(), 5);
}

TEST_F(EditWidgetTest, CaretBlinksAfter41UpdatesWhileFocused)
{
    EXPECT_TRUE(edit->GetCaretPhase());  // focus gained
    for (int i = 0; i < 40; ++i) {
        edit->Update();
    }
    EXPECT_TRUE(edit->GetCaretPhase());
    edit->Update();
    EXPECT_FALSE(edit->GetCaretPhase());
    Type(u"a");  // a moving caret shows at once
    EXPECT_TRUE(edit->GetCaretPhase());

    manager().SetFocus(nullptr);
    EXPECT_FALSE(edit->GetCaretPhase());
    for (int i = 0; i < 100; ++i) {
        edit->Update();
    }
    EXPECT_FALSE(edit->GetCaretPhase());
}

// The field's picture of its text is made again when what it shows changes (a key, the caret's blink), not at
// every update, which marks every widget dirty: a field at rest draws the same picture, and the frame's list of
// draws finds nothing changed there.
TEST_F(EditWidgetTest, ThePictureOfTheTextIsMadeAgainOnlyWhenWhatItShowsChanges)
{
    Type(u"ab");
    // The version of the field's picture as the field draws it now.
    const auto drawnVersion = [this] {
        enginetest::RecordingImage screen;
        Plix::Graphics g(&screen);
        edit->Draw(g);
        EXPECT_FALSE(screen.draws.empty());
        return screen.draws.empty() ? 0u : screen.draws.back().source->contentVersion;
    };
    uint32_t version = drawnVersion();
    for (int i = 0; i < 40; ++i) {
        edit->Update();
        EXPECT_EQ(drawnVersion(), version) << "update " << i;
    }
    edit->Update();  // the caret blinks
    EXPECT_NE(drawnVersion(), version);
    version = drawnVersion();
    Type(u"c");
    EXPECT_NE(drawnVersion(), version);
}

TEST_F(EditWidgetTest, DrawsBackgroundTextCaretAndSelection)
{
    enginetest::WritePicture(dir, "bg.png", 4, 4, kGrey);
    engine->GetTextureRegistry()->Register("bg", "bg.png");
    edit->SetImage(KCEditWidget::BackgroundNormal, engine->GetTextureRegistry()->Find("bg"), Rect(0, 0, 4, 4));
    Type(u"ab");
    // Text cells: 'a' fills x 5..10, 'b' 13..18, rows 5..12 (baseline 13 in a 20 high field).
    {
        Drawn drawn(*edit);
        EXPECT_EQ(drawn.At(1, 1), "grey");    // background
        EXPECT_EQ(drawn.At(6, 8), "red");     // 'a'
        EXPECT_EQ(drawn.At(12, 8), "grey");   // between the cells
        EXPECT_EQ(drawn.At(20, 8), "blue");   // the caret bar after 'b' (x 20, 21)
        EXPECT_EQ(drawn.At(22, 8), "grey");
    }
    // A selection is a band of the fill with the text in the highlight colour.
    Type(u"{+HOME}");
    {
        Drawn drawn(*edit);
        EXPECT_EQ(drawn.At(4, 8), "blue");
        EXPECT_EQ(drawn.At(6, 8), "green");
        EXPECT_EQ(drawn.At(12, 8), "blue");
        EXPECT_EQ(drawn.At(14, 8), "green");
        EXPECT_EQ(drawn.At(20, 8), "grey");
    }
    // Without the focus neither band nor caret shows.
    manager().SetFocus(nullptr);
    {
        Drawn drawn(*edit);
        EXPECT_EQ(drawn.At(6, 8), "red");
        EXPECT_EQ(drawn.At(12, 8), "grey");
        EXPECT_EQ(drawn.At(4, 8), "grey");
    }
}

TEST_F(EditWidgetTest, RandomEditingKeepsCaretAnchorAndScrollInsideTheText)
{
    // Keys, characters (Cyrillic, wide, undrawable, halves of pairs), pastes, clicks, drags, narrow widths and
    // shorter maximums in any order; every draw runs under the sanitizers' eyes.
    const uint32_t keys[] = {vk::VK_BACK, vk::VK_DELETE, vk::VK_HOME, vk::VK_END, vk::VK_LEFT, vk::VK_RIGHT};
    const char16_t chars[] = {u'a', u'Z', u'_', u'7', u'W', u'~', u' ', 0x0434, 0xD83D, 0xDE00, 3, 22, 24, 26};
    const char* clips[] = {"", "xy", "ABCDEFGHIJKLMNOPQRSTUV", "Привет мир", "a\U0001F600b", "WW"};
    std::mt19937 random(20261211);
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
    for (int step = 0; step < 20000; ++step) {
        switch (pick(10)) {
        case 0:
            manager().HandleKeyDown(vk::VK_SHIFT);
            break;
        case 1:
            manager().HandleKeyUp(vk::VK_SHIFT);
            manager().HandleKeyUp(vk::VK_CONTROL);
            break;
        case 2:
            manager().HandleKeyDown(vk::VK_CONTROL);
            break;
        case 3:
            clipboard.setText(clips[pick(6)]);
            break;
        case 4:
            manager().HandleMouseDown(120 + pick(220) - 10, 90, 1 + pick(2));
            manager().HandleMouseDrag(120 + pick(220) - 10, 90);
            manager().HandleMouseUp(120 + pick(220) - 10, 90, 1);
            break;
        case 5:
            if (pick(20) == 0) {
                edit->Resize(20, 30, pick(3) == 0 ? pick(30) : 200, 20);
                edit->mMaxLength = pick(3) == 0 ? pick(16) : -1;
                edit->SetText(u"abcdWWгде", pick(2) == 0);
            }
            break;
        case 6:
        case 7:
            manager().HandleKeyDown(static_cast<int>(keys[pick(6)]));
            break;
        default:
            manager().HandleChar(chars[pick(14)]);
            break;
        }
        const std::u16string& text = edit->GetText();
        const int length = static_cast<int>(text.size());
        ASSERT_LE(length, KCEditWidget::kHardLimit);
        ASSERT_GE(edit->GetCaret(), 0);
        ASSERT_LE(edit->GetCaret(), length);
        ASSERT_GE(edit->GetAnchor(), -1);
        ASSERT_LE(edit->GetAnchor(), length);
        ASSERT_GE(edit->GetScroll(), 0);
        ASSERT_LE(edit->GetScroll(), length);
        for (char16_t ch : text) {
            ASSERT_FALSE(ch >= 0xD800 && ch <= 0xDFFF) << "half of a pair in the text";
        }
        if (step % 500 == 0) {
            Drawn drawn(*edit);
        }
    }
}

TEST_F(EditWidgetTest, LoadsColoursFontsAndBackgroundsFromItsElement)
{
    enginetest::WritePicture(dir, "field.png", 4, 4, kGrey);
    engine->GetTextureRegistry()->Register("field", "field.png");
    auto document = enginetest::ParseXml(R"(<element x="20" y="30" width="200" height="20" hilite_color="0xFF0000FF">
        <textattr id="normal" color="FFFF0000" hcolor="FF00FF00" font="cells"/>
        <texture id="normal" texture="field" width="4" height="4"/>
        <texture id="disabled" texture="not_registered"/>
      </element>)");
    auto* loaded = new KCEditWidget(dialog);
    loaded->LoadXml(XmlSelectNode(document->Node(), "element"));
    dialog->AddChild("loaded", loaded);
    loaded->SetVisible(true);
    EXPECT_EQ(loaded->mHiliteFill, Color(kBlue));
    manager().SetFocus(loaded);
    loaded->SetText(u"a", true);
    loaded->disabled = true;  // the disabled picture was not loaded: the normal one stands in
    Drawn drawn(*loaded);
    EXPECT_EQ(drawn.At(1, 1), "grey");
    EXPECT_EQ(drawn.At(6, 8), "green");  // selected by SetText, focused: highlight colour
}

}  // namespace
