/*
 * Tests KCDialog on an engine built over fakes. The DialogTest constructor writes two pictures
 * into a temporary content directory, registers them as textures and loads the effect description.
 * Each test then builds screens from inline XML with LoadByName and adds them to the widget
 * manager, which owns them. Input goes in through the manager, and small recording subclasses
 * catch what arrives: ClickScreen records button ids, KeyScreen records keys, and Backdrop and Pad
 * count presses. The tests cover which elements get built, exact name lookup, how clicks and keys
 * climb through parent dialogs, modal registration with the manager's stack and focus, click-hide
 * for tutorials, drawing at an opacity, the engine's root dialog and the nesting limit. The
 * destructor resets the engine before it clears the effects, so the tree's widgets are deleted
 * first.
 */
#include "engine/ui/kc_dialog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/kc_engine.h"
#include "engine/effects/effect_constants.h"
#include "engine/effects/effect_file.h"
#include "engine/textures/kc_texture.h"
#include "engine/textures/texture_registry.h"
#include "engine/ui/kc_anim.h"
#include "engine/ui/kc_bar.h"
#include "engine/ui/kc_button.h"
#include "engine/ui/kc_check_box.h"
#include "engine/ui/kc_edit_widget.h"
#include "engine/ui/kc_list.h"
#include "engine/ui/kc_scroll_bar.h"
#include "engine/ui/kc_slider.h"
#include "engine/ui/kc_text.h"
#include "engine/ui/kc_tutorial_dialog.h"
#include "framework/draw/graphics.h"
#include "framework/widgets/widget_manager.h"
#include "graphics/software/memory_image.h"
#include "tests/engine/app/engine_on_fakes.h"
#include "tests/engine/textures/engine_content.h"
#include "tests/support/temp_dir.h"

namespace kc_dialog_test {

namespace {

// "fade" shows at once and hides through a half-second fade; "born" shows its widget as soon as it is created.
constexpr const char* kEffects = R"(<effects>
  <effect name="fade">
    <timers>
      <timer name="show" type="usual" ftime="0.1" direction="forward">
        <control id="0" type="point" starttime="0" function="DlgShow" active="1"/>
      </timer>
      <timer name="hide" type="usual" ftime="0.5" direction="forward">
        <control id="0" type="range" starttime="0" endtime="0.5" function="DlgFadeOut" active="1"/>
        <control id="1" type="point" starttime="0.5" function="DlgHide" active="1"/>
      </timer>
    </timers>
    <messages>
      <message name="onshow" timer_id="show" command="start"/>
      <message name="onhide" timer_id="hide" command="start"/>
    </messages>
  </effect>
  <effect name="born">
    <timers>
      <timer name="t" type="usual" ftime="0.1" direction="forward">
        <control id="0" type="point" starttime="0" function="DlgShow" active="1"/>
      </timer>
    </timers>
    <messages><message name="oncreate" timer_id="t" command="start"/></messages>
  </effect>
</effects>)";

// A screen that records the clicks that reach it.
class ClickScreen : public KCDialog {
public:
    using KCDialog::KCDialog;
    // Ids are compared against button addresses, because a button reports its own address as its
    // id.
    void OnButton(intptr_t id) override { ids.push_back(id); }
    std::vector<intptr_t> ids;
};

// Covers the whole screen behind everything and counts the presses that reach it.
class Backdrop : public Plix::Widget {
public:
    // Sized to the whole 1024 x 768 screen, so any press that nothing in front takes lands here.
    Backdrop() { Resize(0, 0, 1024, 768); }
    void OnMouseButtonDown(int mx, int my, int button, int clickCount) override
    {
        ++presses;
        // Stored as {x, y, button, clickCount}; the mouse-down-target test expects the coordinates
        // relative to the dialog here.
        last = {mx, my, button, clickCount};
    }
    int presses = 0;
    std::vector<int> last;
};

// A widget of a screen that counts the presses that reach it; it lies behind its siblings.
class Pad : public KCCandyWidget {
public:
    explicit Pad(KCCandyWidget* parent) : KCCandyWidget(parent)
    {
        zPriority = -1;
        // Covers the 100 x 100 screen, so a press at (75, 75) lands on the pad unless a modal
        // dialog blocks it.
        Resize(0, 0, 100, 100);
        SetVisible(true);
    }
    void OnMouseButtonDown(int, int, int, int) override { ++presses; }
    int presses = 0;
};

class CountingSink : public KCTutorialButtonSink {
public:
    // Lets a test check that a tutorial's button notified its sink exactly once.
    void NotifyTutorialButton() override { ++calls; }
    int calls = 0;
};

class DialogTest : public testing::Test {
protected:
    DialogTest()
    {
        // Solid 8 x 8 pictures in ARGB; the drawing test later reads them back as RGB 0xFF0000 and
        // 0x0000FF.
        enginetest::WritePicture(content, "bg.png", 8, 8, 0xFFFF0000);
        enginetest::WritePicture(content, "blue.png", 8, 8, 0xFF0000FF);
        engine = fakes.MakeEngine(content.path());
        engine->GetTextureRegistry()->Register("bg", "bg.png");
        engine->GetTextureRegistry()->Register("blue", "blue.png");
        // Cleared before loading so each test starts from the same effect table, with "fade" and
        // "born" from kEffects.
        ResetEffectConstants();
        LoadEffectBytes(kEffects);
    }
    ~DialogTest() override
    {
        engine.reset();  // deletes the widgets in the tree
        // The effects and constants are cleared only after the engine and every widget in its tree
        // are gone.
        UnloadEffectFile();
        ResetEffectConstants();
    }

    Plix::WidgetManager& Manager() { return *engine->GetWidgetManager(); }

    // A screen loaded by name from the description and put in the widget tree (which owns it).
    template <class D = ClickScreen>
    D* AddScreen(const std::string& ui, const std::string& name)
    {
        // The document is kept in the fixture for the whole test because the screen loads from its
        // root node.
        documents.push_back(enginetest::ParseXml(ui));
        // Created without a parent; AddChild on the manager puts it at the top of the tree, and
        // resetting the engine deletes it.
        auto* screen = new D(nullptr, engine.get());
        screen->LoadByName(enginetest::Root(*documents.back()), name);
        Manager().AddChild(screen);
        return screen;
    }
    void Click(int x, int y)
    {
        // The move comes first so the manager has the pointer's position before the press and the
        // release with button 1.
        Manager().HandleMouseMove(x, y);
        Manager().HandleMouseDown(x, y, 1);
        Manager().HandleMouseUp(x, y, 1);
    }

    testing_support::TempDir content;
    enginetest::EngineOnFakes fakes;
    std::unique_ptr<KCEngine> engine;
    std::vector<std::unique_ptr<XmlDocument>> documents;
};

// Two elements are named "menu" and the first is a kctext, so LoadByName must choose by type too.
// The children are: one without a type, one without a name, one typed "KCDialog", one typed
// kcwidget, two "twin"s, one with an unregistered texture, a nested panel, and "hello" with the
// born effect.
constexpr const char* kMenu = R"(<root>
  <element name="menu" type="kctext" width="1"/>
  <element name="menu" type="kcdialog" width="400" height="300" visible="1">
    <texture id="normal" texture="bg"/>
    <element name="untyped"/>
    <element type="kcdialog" x="1"/>
    <element name="shouting" type="KCDialog"/>
    <element name="stranger" type="kcwidget"/>
    <element name="twin" type="kcdialog" x="10"/>
    <element name="twin" type="kcdialog" x="20"/>
    <element name="ghost" type="kcdialog"><texture id="normal" texture="missing"/></element>
    <element name="panel" type="kcdialog" x="50" y="60" width="200" height="100" visible="1">
      <element name="btn" type="kcbutton" x="10" y="10" width="10" height="10" visible="1"/>
      <element name="tip" type="kctutorial" x="100" width="50" height="50" visible="1" clickhide="1">
        <element name="next" type="kcbutton" x="10" y="10" width="10" height="10" visible="1"/>
      </element>
    </element>
    <element name="hello" type="kcdialog" effect="born"/>
  </element>
</root>)";

TEST_F(DialogTest, BuildsOnlyTheValidElementsAndFindsTheFirstOfTwoNames)
{
    ClickScreen* menu = AddScreen(kMenu, "menu");
    // 400 comes from the kcdialog element; the kctext of the same name has width 1.
    EXPECT_EQ(menu->width, 400) << "the kcdialog of that name, not the first element of it";
    ASSERT_NE(menu->GetBackgroundTexture(), nullptr);

    std::vector<std::string> built;
    // Children are kept in description order, so the expected list below is in the same order.
    for (Plix::Widget* child : menu->children)
        built.push_back(static_cast<KCCandyWidget*>(child)->GetName());
    // Four are skipped: no type, no name, the upper-case "KCDialog" (keywords are matched as
    // written), and kcwidget, which is not among the types built.
    EXPECT_EQ(built, (std::vector<std::string>{"twin", "twin", "ghost", "panel", "hello"}));
    for (const char* skipped : {"untyped", "", "shouting", "stranger"})
        EXPECT_EQ(menu->FindChild(skipped), nullptr) << skipped;
    ASSERT_NE(menu->FindChild("twin"), nullptr);
    // Both twins are built, but FindChild returns the first one, with x 10.
    EXPECT_EQ(menu->FindChild("twin")->x, 10);

    // An unregistered background is left out; the dialog itself is built.
    EXPECT_EQ(menu->FindChild("ghost")->AsDialog()->GetBackgroundTexture(), nullptr);

    // Nested descriptions load recursively, the tutorial dialog with its own attribute.
    KCCandyWidget* panel = menu->FindChild("panel");
    ASSERT_NE(panel->AsDialog(), nullptr);
    auto* tip = dynamic_cast<KCTutorialDialog*>(panel->FindChild("tip"));
    ASSERT_NE(tip, nullptr);
    // Comes from the clickhide="1" attribute on the tip's element.
    EXPECT_TRUE(tip->IsClickHide());
    EXPECT_EQ(tip->GetParent(), panel);
    EXPECT_EQ(tip->GetEngine(), engine.get());

    // "oncreate" went to the new widget's effect, which shows it on the next update.
    KCCandyWidget* hello = menu->FindChild("hello");
    // One update runs the "t" timer, which "oncreate" started; its point control at time 0 calls
    // DlgShow.
    hello->Update();
    EXPECT_TRUE(hello->visible);
}

TEST_F(DialogTest, EveryTypeKeywordBuildsItsWidget)
{
    // One child for each of the eleven type keywords.
    ClickScreen* screen = AddScreen(R"(<root><element name="all" type="kcdialog" width="300" height="300">
        <element name="button" type="kcbutton"/><element name="text" type="kctext"/>
        <element name="dialog" type="kcdialog"/><element name="bar" type="kcbar"/>
        <element name="list" type="kclist"/><element name="scroll" type="kcscroll"/>
        <element name="check" type="kccheckbox"/><element name="slider" type="kcslider"/>
        <element name="edit" type="kcedit"/><element name="anim" type="kcanim"/>
        <element name="tutorial" type="kctutorial"/></element></root>)",
                               "all");
    EXPECT_NE(dynamic_cast<KCButton*>(screen->FindChild("button")), nullptr);
    EXPECT_NE(dynamic_cast<KCText*>(screen->FindChild("text")), nullptr);
    EXPECT_NE(dynamic_cast<KCDialog*>(screen->FindChild("dialog")), nullptr);
    EXPECT_NE(dynamic_cast<KCBar*>(screen->FindChild("bar")), nullptr);
    EXPECT_NE(dynamic_cast<KCList*>(screen->FindChild("list")), nullptr);
    EXPECT_NE(dynamic_cast<KCScrollBar*>(screen->FindChild("scroll")), nullptr);
    EXPECT_NE(dynamic_cast<KCCheckBox*>(screen->FindChild("check")), nullptr);
    EXPECT_NE(dynamic_cast<KCSlider*>(screen->FindChild("slider")), nullptr);
    EXPECT_NE(dynamic_cast<KCEditWidget*>(screen->FindChild("edit")), nullptr);
    EXPECT_NE(dynamic_cast<KCAnim*>(screen->FindChild("anim")), nullptr);
    EXPECT_NE(dynamic_cast<KCTutorialDialog*>(screen->FindChild("tutorial")), nullptr);
    auto* button = static_cast<KCButton*>(screen->FindChild("button"));
    EXPECT_EQ(button->GetId(), reinterpret_cast<intptr_t>(button)) << "a button reports its own address";
}

TEST_F(DialogTest, NamesAreLookedUpAsTheyAreWritten)
{
    const char* ui = R"(<root>
      <element name="it's &quot;odd&quot;" type="kcdialog" width="7"/>
      <element name="plain" type="kcdialog" width="9"/>
    </root>)";
    // 0 is the width a fresh dialog keeps when no element of that name is found.
    const struct {
        const char* name;
        int width;  // 0: nothing loaded
    } cases[] = {{"it's \"odd\"", 7}, {"plain", 9}, {"Plain", 0}, {"x' or '1'='1", 0}, {"plain'] | //element[@name='", 0}};
    auto document = enginetest::ParseXml(ui);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh dialog per case, so a failed load leaves width at its default rather than the
        // previous case's.
        KCDialog dialog(nullptr, engine.get());
        dialog.LoadByName(enginetest::Root(*document), c.name);
        EXPECT_EQ(dialog.width, c.width);
    }
}

TEST_F(DialogTest, AClickOnANestedButtonReachesTheScreenAndATutorialButtonTheTutorial)
{
    CountingSink sink;
    ClickScreen* menu = AddScreen(kMenu, "menu");
    KCCandyWidget* panel = menu->FindChild("panel");
    auto* tip = dynamic_cast<KCTutorialDialog*>(panel->FindChild("tip"));
    ASSERT_NE(tip, nullptr);
    tip->SetButtonSink(&sink);

    // Panel origin (50, 60) plus btn offset (10, 10) plus half its 10 x 10 size gives its centre,
    // (65, 75).
    Click(50 + 10 + 5, 60 + 10 + 5);
    // The release climbs from btn through panel to menu, which records btn's address.
    EXPECT_EQ(menu->ids, std::vector<intptr_t>{reinterpret_cast<intptr_t>(panel->FindChild("btn"))});

    // The tip sits at panel x 100, so "next" has its centre at (165, 75).
    Click(50 + 100 + 10 + 5, 60 + 10 + 5);
    EXPECT_EQ(sink.calls, 1);
    // The tutorial hands its button to the sink instead of passing it up to menu.
    EXPECT_EQ(menu->ids.size(), 1u) << "the tutorial's button does not climb";
    EXPECT_TRUE(tip->visible) << "the release went to the button, not to the dialog";
}

TEST_F(DialogTest, AnUnhandledClickStopsAtAParentThatIsNoDialog)
{
    // Builds the chain screen, board (a plain KCCandyWidget), hud, picker.
    ClickScreen screen(nullptr, engine.get());
    auto* board = new KCCandyWidget(&screen);
    screen.AddChild("board", board);
    auto* hud = new KCDialog(board, engine.get());
    board->AddChild("hud", hud);
    auto* picker = new KCDialog(hud, engine.get());
    hud->AddChild("picker", picker);

    // Picker passes the release to hud and hud to board; board is no dialog, so it stops there and
    // the screen records nothing.
    picker->OnButtonRelease(7);
    EXPECT_TRUE(screen.ids.empty());
    KCDialog top(nullptr, engine.get());
    top.OnButtonRelease(8);  // no parent: nothing happens
}

// A screen that records the keys that reach it.
class KeyScreen : public KCDialog {
public:
    using KCDialog::KCDialog;
    void OnKeyDown(int key) override { keys.push_back(key); }
    std::vector<int> keys;
};

TEST_F(DialogTest, EnterAndEscFromANestedTextFieldClimbToTheScreen)
{
    KeyScreen* screen = AddScreen<KeyScreen>(R"(<root><element name="form" type="kcdialog" visible="1">
        <element name="panel" type="kcdialog" visible="1"><element name="inner" type="kcdialog" visible="1">
          <element name="field" type="kcedit" width="100" height="20" visible="1"/>
        </element></element></element></root>)",
                                             "form");
    auto* field = dynamic_cast<KCEditWidget*>(screen->FindChild("panel")->FindChild("inner")->FindChild("field"));
    ASSERT_NE(field, nullptr);
    Manager().SetFocus(field);
    // Only the first two codes are expected at the screen; the field keeps the others.
    for (int key : {0x0D, 0x1B, 0x41, 0x25})
        Manager().HandleKeyDown(key);
    // The field hands Enter and Esc to the dialog two levels up, which passes them on; typing stays in the field.
    EXPECT_EQ(screen->keys, (std::vector<int>{0x0D, 0x1B}));
}

TEST_F(DialogTest, AModalDialogTakesTheInputOnlyWhileItAndItsAncestorsAreVisible)
{
    auto* elsewhere = new Backdrop;  // another screen's widget, holding the keyboard
    Manager().AddChild(elsewhere);
    Manager().SetFocus(elsewhere);
    ClickScreen* screen = AddScreen(R"(<root><element name="s" type="kcdialog" width="100" height="100">
        <element name="popup" type="kcdialog" width="50" height="50" modal="1" visible="1"/>
      </element></root>)", "s");
    auto* popup = screen->FindChild("popup")->AsDialog();
    ASSERT_TRUE(popup->IsModal());
    auto* pad = new Pad(screen);  // the screen's own widget behind the popup
    screen->AddChild("pad", pad);

    // The popup says visible="1", but its screen is hidden, so it is not registered.
    EXPECT_TRUE(Manager().modalStack.empty()) << "the screen is hidden";
    EXPECT_EQ(Manager().focusWidget, elsewhere);

    // Showing the screen makes the popup visible through its ancestors; it registers as the base
    // modal widget and takes focus from elsewhere.
    screen->SetVisible(true);
    EXPECT_TRUE(popup->IsModalRegistered());
    EXPECT_EQ(Manager().baseModalWidget, popup);
    EXPECT_EQ(Manager().focusWidget, nullptr) << "the modal dialog took the keyboard";
    // (75, 75) is outside the 50 x 50 popup but on the pad, so only the modal block keeps the
    // press off the pad.
    Click(75, 75);
    EXPECT_EQ(pad->presses, 0) << "behind the modal dialog";

    // Hiding the ancestor pops the popup's entry and hands the keyboard back to elsewhere.
    screen->SetVisible(false);
    EXPECT_TRUE(Manager().modalStack.empty());
    EXPECT_EQ(Manager().focusWidget, elsewhere);
    // No longer modal, so showing the screen again registers nothing and the next press reaches
    // the pad.
    popup->SetModal(false);
    screen->SetVisible(true);
    Click(75, 75);
    EXPECT_EQ(pad->presses, 1);
}

TEST_F(DialogTest, SetModalRegistersAtOnceAndShowingAgainDoesNotPushTwice)
{
    auto* dialog = new KCDialog(nullptr, engine.get());
    Manager().AddChild(dialog);
    // Registers at once, although the dialog is still hidden.
    dialog->SetModal(true);
    EXPECT_EQ(Manager().modalStack.size(), 1u) << "hidden, yet registered";
    dialog->SetVisible(true);
    EXPECT_EQ(Manager().modalStack.size(), 1u);
    // Hiding removes the entry, but the dialog stays modal, so showing it again registers it anew.
    dialog->SetVisible(false);
    EXPECT_TRUE(Manager().modalStack.empty());
    dialog->SetVisible(true);
    EXPECT_EQ(Manager().modalStack.size(), 1u) << "still modal: shown again, it registers again";
    dialog->SetModal(false);
    EXPECT_TRUE(Manager().modalStack.empty());
    EXPECT_EQ(Manager().baseModalWidget, nullptr);
}

TEST_F(DialogTest, AModalDialogThatGoesLeavesNoEntryBehindEvenBelowAnother)
{
    // The first round removes the lower dialog by hiding it, the second by deleting it.
    for (const bool deleteIt : {false, true}) {
        SCOPED_TRACE(deleteIt ? "deleted" : "hidden");
        auto* backdrop = new Backdrop;
        Manager().AddChild(backdrop);
        auto* first = new KCDialog(nullptr, engine.get());
        auto* second = new KCDialog(nullptr, engine.get());
        for (KCDialog* d : {first, second}) {
            // A 10 x 10 size at the origin keeps the later press at (500, 500) off both dialogs.
            d->Resize(0, 0, 10, 10);
            Manager().AddChild(d);
            d->SetModal(true);
            d->SetVisible(true);
        }
        ASSERT_EQ(Manager().modalStack.size(), 2u);

        // The first goes while the second is still up.
        if (deleteIt)
            delete first;
        else
            first->SetVisible(false);
        // The lower entry is gone; the second dialog is the only entry and the base.
        ASSERT_EQ(Manager().modalStack.size(), 1u);
        EXPECT_EQ(Manager().modalStack[0].widget, second);
        EXPECT_EQ(Manager().baseModalWidget, second);

        delete second;
        EXPECT_TRUE(Manager().modalStack.empty());
        EXPECT_EQ(Manager().baseModalWidget, nullptr);
        Click(500, 500);
        EXPECT_EQ(backdrop->presses, 1) << "nothing blocks the input any more";
        // In the hidden round the first dialog is still alive and is deleted here; the backdrop
        // goes too, so the next round starts fresh.
        if (!deleteIt)
            delete first;
        delete backdrop;
    }
}

TEST_F(DialogTest, ClickHideHidesTheTutorialDialogThroughItsEffect)
{
    const struct {
        const char* attributes;
        bool hidden;
    } cases[] = {{"clickhide='1' effect='fade'", true}, {"clickhide='1'", true}, {"", false}, {"clickhide='0'", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        const std::string ui = std::string("<root><element name='t' type='kcdialog' width='100' height='100' ") +
                               c.attributes + "/></root>";
        auto* tip = AddScreen<KCTutorialDialog>(ui, "t");
        tip->Show();
        // Lets the show timer run before the click.
        for (int i = 0; i < 20; ++i) tip->Update();
        ASSERT_TRUE(tip->visible);
        Click(50, 50);
        // Gives the fade's hide timer time to reach its DlgHide point at 0.5.
        for (int i = 0; i < 60; ++i) tip->Update();
        EXPECT_EQ(tip->visible, !c.hidden);
        // Removed so the next case's press at (50, 50) reaches only the new tip.
        delete tip;
    }
}

TEST_F(DialogTest, TheMouseDownTargetHearsEveryPressFirst)
{
    auto* backdrop = new Backdrop;  // also the target: it hears the press made on the dialog
    Manager().AddChild(backdrop);
    auto* dialog = new KCDialog(nullptr, engine.get());
    dialog->Resize(100, 100, 50, 50);
    dialog->SetVisible(true);
    Manager().AddChild(dialog);
    dialog->SetMouseDownTarget(backdrop);
    Manager().HandleMouseMove(110, 120);
    // Passed as -1; the target receives button value 1 and a click count of 1.
    Manager().HandleMouseDown(110, 120, -1);
    EXPECT_EQ(backdrop->presses, 1);
    // (110, 120) minus the dialog's origin (100, 100) gives (10, 20).
    EXPECT_EQ(backdrop->last, (std::vector<int>{10, 20, 1, 1})) << "the dialog's coordinates, right button";
    // Releases the button so the manager is not left with it held down.
    Manager().HandleMouseUp(110, 120, -1);
}

TEST_F(DialogTest, DrawsItsBackgroundAtItsOpacity)
{
    documents.push_back(enginetest::ParseXml(
        R"(<root><element name="d" type="kcdialog" x="2" y="2" width="8" height="8" visible="1">
             <texture id="normal" texture="bg"/></element></root>)"));
    KCDialog dialog(nullptr, engine.get());
    dialog.LoadByName(enginetest::Root(*documents.back()), "d");
    dialog.Update();

    Plix::MemoryImage screen(engine.get());
    screen.Create(16, 16);
    Plix::Graphics g(&screen);
    // Masks off alpha and reads the RGB of pixel (x, y) in the 16-pixel-wide buffer.
    auto at = [&](int x, int y) { return screen.GetBits()[y * 16 + x] & 0xFFFFFF; };
    dialog.Draw(g);
    // The dialog covers x and y 2..9, so (5, 5) is inside it, while (1, 5) is to its left and (5,
    // 10) below it.
    EXPECT_EQ(at(5, 5), 0xFF0000u);
    EXPECT_EQ(at(1, 5), 0u);
    EXPECT_EQ(at(5, 10), 0u);

    // Half opacity onto a clear picture: red at half coverage.
    screen.Clear();
    dialog.SetAlpha(0.5f);
    dialog.Draw(g);
    EXPECT_EQ(at(5, 5) & 0x00FFFFu, 0u);
    // The alpha byte is about half of 255; the tolerance of 3 allows for rounding.
    EXPECT_NEAR(static_cast<int>(screen.GetBits()[5 * 16 + 5] >> 24), 127, 3);
    // Then another picture in its place.
    dialog.SetAlpha(1);
    // Replaces the background with the blue picture over its full 8 x 8 rectangle.
    dialog.SetBackgroundImage(engine->GetTextureRegistry()->Find("blue"), Rect(0, 0, 8, 8));
    dialog.Draw(g);
    EXPECT_EQ(at(5, 5), 0x0000FFu);
}

TEST_F(DialogTest, TheEngineRootDialogCoversTheScreenHiddenAndLocksTheInputInFront)
{
    auto* root = dynamic_cast<KCDialog*>(engine->GetRootDialog());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetRect(), Rect(0, 0, 1024, 768));
    EXPECT_FALSE(root->visible);
    EXPECT_EQ(root->parent, &Manager());

    auto* backdrop = new Backdrop;
    Manager().AddChild(backdrop);
    // The root is hidden, so this first press reaches the backdrop.
    Click(500, 500);
    // Locking moves the root to the end of the manager's children, in front; it takes the second
    // press, so the backdrop counts 2 of the 3.
    engine->LockWidgets();
    EXPECT_EQ(Manager().children.back(), root);
    Click(500, 500);
    engine->UnlockWidgets();
    Click(500, 500);
    EXPECT_EQ(backdrop->presses, 2);
}

TEST_F(DialogTest, DescriptionsNestedTooDeeplyStopBuilding)
{
    std::string ui = "<root><element name='top' type='kcdialog'>";
    // 200 nested dialogs, far past kMaxNesting, so loading must stop at the limit.
    for (int i = 0; i < 200; ++i) ui += "<element name='n' type='kcdialog'>";
    for (int i = 0; i < 200; ++i) ui += "</element>";
    ui += "</element></root>";
    documents.push_back(enginetest::ParseXml(ui));
    KCDialog top(nullptr, engine.get());
    top.LoadByName(enginetest::Root(*documents.back()), "top");
    int depth = 0;
    // Walks down the "n" children, counting levels until FindChild returns null.
    for (KCCandyWidget* w = &top; (w = w->FindChild("n"));) ++depth;
    EXPECT_EQ(depth, KCDialog::kMaxNesting);
}

}  // namespace

}  // namespace kc_dialog_test
