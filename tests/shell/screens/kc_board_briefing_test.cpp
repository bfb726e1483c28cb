// The dialog that opens a level: the level's picture and texts, career or survival, and one pause of the board
// from its showing to its closing, however it closes.

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cafe/board/kc_board_game3.h"
#include "cafe/screen/cafe_screen.h"
#include "cafe/world/cafe_state.h"
#include "engine/text/kc_text_vars.h"
#include "engine/text/loc_table.h"
#include "engine/textures/kc_image_desc.h"
#include "engine/textures/kc_texture.h"
#include "engine/textures/texture_registry.h"
#include "engine/ui/kc_button.h"
#include "engine/ui/kc_text.h"
#include "framework/widgets/widget_manager.h"
#include "shell/app/game_cafe_dialogs.h"
#include "shell/screens/kc_board_briefing.h"
#include "tests/shell/shell_test_support.h"

namespace shelltest::briefingtest {
namespace {

// A briefing with its start button, its three texts, its picture and a label of the level's variables.
constexpr const char* kBriefingDialog = R"(<element type="kcdialog" name="briefing_dialog" x="112" y="84"
    width="800" height="600">
  <element type="kcbutton" name="start" x="600" y="520" width="150" height="50" visible="1"/>
  <element type="kctext" name="goal_text" x="40" y="400" width="300" height="30" visible="1"/>
  <element type="kctext" name="expert_text" x="40" y="440" width="300" height="30" visible="1"/>
  <element type="kctext" name="settings_text" x="40" y="480" width="300" height="30" visible="1"/>
  <element type="kctext" name="picture" x="40" y="40" width="320" height="240" visible="1">
    <texture id="normal" texture="briefing_00"/></element>
  <element type="kctext" name="about" label="about" x="400" y="40" width="360" height="300" visible="1"/>
</element>)";

// The café board with the level set directly.
class BriefingBoard : public KCBoard_Game3 {
public:
    using KCBoard_Game3::KCBoard_Game3;

    void SetLevel(int level, bool survival) { AssumeLevel(level, survival, IsHardMode()); }
};

class BriefingTest : public ShellAppTest {
protected:
    void SetUp() override
    {
        ShellAppTest::SetUp();
        Picture("briefing_00", 4, 3, 0xFF808080);
        Picture("briefing_17", 4, 3, 0xFFC04020);
        Picture("ebriefing_02", 4, 3, 0xFF2040C0);
        LocTable& texts = *app_->GetLocTable();
        texts.Add("breif_text_l17", u"Lunch time at the corner café");
        texts.Add("ebreif_text_l02", u"How long can the corner café keep up?");
        texts.Add("mn04_goal", u"Goal");
        texts.Add("mn04_expert", u"Expert goal");
        texts.Add("mn04_ready", u"Ready?");
        texts.Add("mn04_endless_goal", u"Stay open");
        texts.Add("mn04_endless_expert", u"Stay open longer");
        texts.Add("mn04_endless_ready", u"Open the doors?");
        for (int n = 1; n <= 24; ++n)
            texts.Add(std::to_string(n), u"#" + std::u16string(1, char16_t(u'A' + n - 1)));
    }

    // The café board of the game over the fixture dialog, in the widget tree as the application keeps it.
    BriefingBoard& MakeBoard(const std::string& briefingDialog = kBriefingDialog)
    {
        DropBoard();
        const XmlNode ui = ParseUi("<root>" + briefingDialog + "</root>");
        const GameCafeDialogs dialogs(*app_);
        auto made = std::make_unique<BriefingBoard>(nullptr, &app_->GetCafeServices());
        CafeScreen::Attach(*made, app_.get(), ui, &dialogs);
        app_->AttachScreen(ScreenSlot::Board, std::move(made));
        auto& board = static_cast<BriefingBoard&>(*app_->GetBoard());
        board.SetVisible(true);
        board.GetState().trace = [this](const std::string& line) { trace_.push_back(line); };
        return board;
    }
    // One board at a time: the one there goes as the application lets it go, with the pause menu it owns.
    void DropBoard()
    {
        std::unique_ptr<KCCandyWidget> board(app_->GetScreen(ScreenSlot::Board));
        if (!board)
            return;
        app_->AttachScreen(ScreenSlot::Board, nullptr);
        static_cast<KCBoard_Game3&>(*board).Shutdown();
        if (board->parent)
            board->parent->RemoveChild(board.get());
    }
    static KCBoard_Briefing& Briefing(BriefingBoard& board)
    {
        auto* briefing = dynamic_cast<KCBoard_Briefing*>(CafeScreen::Of(board)->FindChild("briefingdlg"));
        EXPECT_NE(briefing, nullptr);
        return *briefing;
    }
    static std::u16string Text(KCBoard_Briefing& briefing, const std::string& name)
    {
        KCCandyWidget* part = briefing.FindChild(name);
        return part && part->AsText() ? part->AsText()->GetText() : u"(none)";
    }
    static void PressStart(KCBoard_Briefing& briefing)
    {
        auto* start = dynamic_cast<KCButton*>(briefing.FindChild("start"));
        ASSERT_NE(start, nullptr);
        briefing.OnButton(start->GetId());
    }
    std::u16string Var(const std::string& name) { return app_->GetTextVars()->Get(name); }
    // Each way the briefing is closed.
    struct WayToClose {
        const char* name;
        void (*close)(BriefingBoard& board, KCBoard_Briefing& briefing);
    };
    static std::vector<WayToClose> WaysToClose()
    {
        return {
            {"start", [](BriefingBoard&, KCBoard_Briefing& briefing) { PressStart(briefing); }},
            {"escape", [](BriefingBoard& board, KCBoard_Briefing&) { board.OnKeyUp(27); }},
            // As the café harness dismisses it: a pause still held after the hiding would be lifted a second time.
            {"hidden",
             [](BriefingBoard& board, KCBoard_Briefing&) { CafeScreen::Of(board)->FindChild("briefingdlg")->Hide(); }},
        };
    }

    std::vector<std::string> trace_;
};

TEST_F(BriefingTest, FillsTheLevelsPictureAndTexts)
{
    const struct Case {
        int level;
        bool survival;
        const char* picture;
        const char16_t* briefing;
        const char16_t* goal;
        const char16_t* expert;
        const char16_t* ready;
        const char16_t* cafe;
        const char16_t* day;
    } cases[] = {
        {17, false, "briefing_17", u"Lunch time at the corner café", u"Goal", u"Expert goal", u"Ready?", u"#B", u"#B"},
        // No picture of its own: the common one.
        {5, false, "briefing_00", u"$breif_text_l05", u"Goal", u"Expert goal", u"Ready?", u"#A", u"#E"},
        {40, false, "briefing_00", u"$breif_text_l40", u"Goal", u"Expert goal", u"Ready?", u"#C", u"#E"},
        {2, true, "ebriefing_02", u"How long can the corner café keep up?", u"Stay open", u"Stay open longer",
         u"Open the doors?", u"#B", u"#B"},
        {3, true, "briefing_00", u"$ebreif_text_l03", u"Stay open", u"Stay open longer", u"Open the doors?", u"#C",
         u"#C"},
    };
    BriefingBoard& board = MakeBoard();
    KCBoard_Briefing& briefing = Briefing(board);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << (c.survival ? " survival" : ""));
        board.SetLevel(c.level, c.survival);
        briefing.Show();
        EXPECT_EQ(briefing.GetPictureName(), c.picture);
        const KCTexture* picture = briefing.FindChild("picture")->GetTexture(0, 0);
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(picture->mFrames.size(), 1u);
        EXPECT_EQ(picture->mFrames[0].GetDesc(), app_->GetTextureRegistry()->Find(c.picture).GetDesc());
        EXPECT_EQ(Var("level_briefing"), c.briefing);
        EXPECT_EQ(Text(briefing, "goal_text"), c.goal);
        EXPECT_EQ(Text(briefing, "expert_text"), c.expert);
        EXPECT_EQ(Text(briefing, "settings_text"), c.ready);
        EXPECT_EQ(Var("cafe"), c.cafe);
        EXPECT_EQ(Var("currentcafe"), c.cafe);
        EXPECT_EQ(Var("day"), c.day);
        EXPECT_EQ(Var("currentday"), c.day);
        briefing.Hide();
    }
    EXPECT_EQ(trace_.front(), "briefing 17 briefing_17");
    EXPECT_EQ(trace_.at(3), "briefing survival 2 ebriefing_02");
}

// While a level loads, the café's screen has the picture the briefing will show for it decoded and locked off the
// main thread (the level's own, or the common one); shown then, the briefing finds it decoded and shares it. The
// board leaving the screen lets the locks go.
TEST_F(BriefingTest, ItsLevelsPictureIsDecodedAheadWhileTheLevelLoads)
{
    const struct Case {
        int level;
        bool survival;
        const char* picture;
    } cases[] = {{17, false, "briefing_17"}, {2, true, "ebriefing_02"}, {5, false, "briefing_00"}};
    BriefingBoard& board = MakeBoard();
    KCBoard_Briefing& briefing = Briefing(board);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        KCImageDesc* desc = app_->GetTextureRegistry()->Find(c.picture).GetDesc();
        ASSERT_NE(desc, nullptr);
        board.SetLevel(c.level, c.survival);
        std::thread([&board] { CafeScreen::Of(board)->DecodeLevelPictures(); }).join();
        EXPECT_EQ(desc->GetLockCount(), 1);
        Plix::Image* const decoded = desc->GetImage();
        ASSERT_NE(decoded, nullptr);

        briefing.Show();
        EXPECT_EQ(desc->GetImage(), decoded);
        briefing.Hide();
        board.SetVisible(false);
        EXPECT_EQ(desc->GetLockCount(), 0);
        EXPECT_EQ(desc->GetImage(), nullptr);
        board.SetVisible(true);
    }
}

// Queued as the load starts, before the loader reads the level, the briefing's pictures are not queued again by the
// loader: each is decoded and locked once, and the loader's wait finds it decoded.
TEST_F(BriefingTest, ItsPicturesQueuedAsTheLoadStartsAreDecodedOnce)
{
    BriefingBoard& board = MakeBoard();
    KCImageDesc* desc = app_->GetTextureRegistry()->Find("briefing_17").GetDesc();
    ASSERT_NE(desc, nullptr);
    board.SetLevel(17, false);
    CafeScreen::Of(board)->DecodeOpeningAhead();
    std::thread([&board] { CafeScreen::Of(board)->DecodeLevelPictures(); }).join();
    EXPECT_EQ(desc->GetLockCount(), 1);
    EXPECT_NE(desc->GetImage(), nullptr);
    board.SetVisible(false);
    EXPECT_EQ(desc->GetLockCount(), 0);
}

// A day shows its briefing once: closed, however it closes, the briefing's own pictures go, while a picture a
// dialog of the day's end shares with it stays decoded for that dialog. The day's end's own pictures are not held
// through the load: they are decoded as play begins, once the briefing's have gone.
TEST_F(BriefingTest, ItsOwnPicturesGoOnceClosedAndThoseOfTheDaysEndComeThen)
{
    Picture("panel_briefing", 4, 3, 0xFF406080);
    Picture("button_face", 4, 3, 0xFF804060);
    Picture("panel_debriefing", 4, 3, 0xFF608040);
    const std::string dialogs = std::string(kBriefingDialog).insert(
                                    std::string(kBriefingDialog).rfind("</element>"),
                                    R"(<element type="kctext" name="panel" x="0" y="0" width="4" height="3" visible="1">
    <texture id="normal" texture="panel_briefing"/></element>
  <element type="kctext" name="face" x="8" y="0" width="4" height="3" visible="1">
    <texture id="normal" texture="button_face"/></element>
)") + R"(<element type="kcdialog" name="debriefing_dialog" x="0" y="0" width="800" height="600">
  <element type="kctext" name="face" x="8" y="0" width="4" height="3" visible="1">
    <texture id="normal" texture="button_face"/></element>
  <element type="kctext" name="panel" x="0" y="0" width="4" height="3" visible="1">
    <texture id="normal" texture="panel_debriefing"/></element>
</element>)";
    BriefingBoard& board = MakeBoard(dialogs);
    KCBoard_Briefing& briefing = Briefing(board);
    TextureRegistry& registry = *app_->GetTextureRegistry();
    KCImageDesc* const own[] = {registry.Find("panel_briefing").GetDesc(), registry.Find("briefing_17").GetDesc()};
    KCImageDesc* const shared = registry.Find("button_face").GetDesc();
    KCImageDesc* const daysEnd = registry.Find("panel_debriefing").GetDesc();
    ASSERT_NE(shared, nullptr);
    ASSERT_NE(daysEnd, nullptr);
    board.SetLevel(17, false);
    for (const WayToClose& c : WaysToClose()) {
        SCOPED_TRACE(c.name);
        std::thread([&board] { CafeScreen::Of(board)->DecodeLevelPictures(); }).join();
        CafeScreen::Of(board)->BeginPlay();
        for (KCImageDesc* desc : own) {
            ASSERT_NE(desc, nullptr);
            EXPECT_EQ(desc->GetLockCount(), 2) << desc->GetFile();
        }
        EXPECT_EQ(shared->GetLockCount(), 2);
        EXPECT_EQ(daysEnd->GetLockCount(), 0);

        c.close(board, briefing);
        EXPECT_FALSE(briefing.visible);
        for (KCImageDesc* desc : own) {
            EXPECT_EQ(desc->GetLockCount(), 0) << desc->GetFile();
            EXPECT_EQ(desc->GetImage(), nullptr) << desc->GetFile();
        }
        EXPECT_EQ(shared->GetLockCount(), 1);
        EXPECT_NE(shared->GetImage(), nullptr);
        for (int waited = 0; daysEnd->GetLockCount() == 0 && waited < 5000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(daysEnd->GetLockCount(), 1);
        EXPECT_NE(daysEnd->GetImage(), nullptr);
        // Another pause and its end (the pause menu) let nothing more go.
        board.Pause();
        board.Resume();
        EXPECT_EQ(shared->GetLockCount(), 1);

        // The board leaving the screen lets the rest go.
        board.SetVisible(false);
        EXPECT_EQ(shared->GetLockCount(), 0);
        EXPECT_EQ(daysEnd->GetLockCount(), 0);
        board.SetVisible(true);
    }
}

// Shown as play begins, the briefing holds the input in front of the board and one pause of it, however often it
// is shown; each way of closing it gives back exactly that pause, and the focus to the board.
TEST_F(BriefingTest, HoldsOnePauseUntilClosed)
{
    BriefingBoard& board = MakeBoard();
    KCBoard_Briefing& briefing = Briefing(board);
    board.SetLevel(17, false);
    Plix::WidgetManager& manager = *app_->GetWidgetManager();
    for (const WayToClose& c : WaysToClose()) {
        SCOPED_TRACE(c.name);
        // Another pause is held already: the briefing's is its own.
        board.Pause();
        CafeScreen::Of(board)->BeginPlay();
        EXPECT_TRUE(briefing.visible);
        EXPECT_EQ(board.GetPauseCount(), 2);
        EXPECT_TRUE(briefing.IsModalRegistered());
        EXPECT_EQ(CafeScreen::Of(board)->children.back(), &briefing);
        EXPECT_EQ(manager.focusWidget, &briefing);
        briefing.Show();
        EXPECT_EQ(board.GetPauseCount(), 2) << "shown again, still one pause";

        c.close(board, briefing);
        EXPECT_FALSE(briefing.visible);
        EXPECT_EQ(board.GetPauseCount(), 1);
        EXPECT_FALSE(briefing.IsModalRegistered());
        EXPECT_EQ(manager.focusWidget, &board);
        briefing.Hide();
        EXPECT_EQ(board.GetPauseCount(), 1) << "hidden again, nothing more";
        board.Resume();
    }
    EXPECT_EQ(std::count(trace_.begin(), trace_.end(), "briefing start"), 1);
}

// Other buttons are not the briefing's; a description without its parts still shows, pauses and closes.
TEST_F(BriefingTest, MissingPartsAndOtherButtons)
{
    {
        BriefingBoard& board = MakeBoard();
        KCBoard_Briefing& briefing = Briefing(board);
        briefing.Show();
        auto* other = dynamic_cast<KCButton*>(briefing.FindChild("start"));
        briefing.OnButton(other->GetId() + 1);
        briefing.OnButton(0);
        EXPECT_TRUE(briefing.visible);
        EXPECT_EQ(board.GetPauseCount(), 1);

        // The start button gone from the dialog no longer closes it.
        const intptr_t startId = other->GetId();
        briefing.RemoveChild(other);
        briefing.OnButton(startId);
        EXPECT_TRUE(briefing.visible);
        delete other;
        briefing.Hide();
        EXPECT_EQ(board.GetPauseCount(), 0);
    }
    for (const char* dialog : {"", R"(<element type="kcdialog" name="briefing_dialog">
                                   <element type="kcdialog" name="picture"/><element type="kctext" name="start"/>
                                   </element>)"}) {
        SCOPED_TRACE(dialog);
        BriefingBoard& board = MakeBoard(dialog);
        board.SetLevel(17, false);
        KCBoard_Briefing& briefing = Briefing(board);
        briefing.Show();
        EXPECT_TRUE(briefing.visible);
        EXPECT_TRUE(briefing.IsModalRegistered());
        EXPECT_EQ(briefing.GetPictureName(), "briefing_17");
        EXPECT_EQ(Var("level_briefing"), u"Lunch time at the corner café");
        EXPECT_EQ(board.GetPauseCount(), 1);
        briefing.Hide();
        EXPECT_EQ(board.GetPauseCount(), 0);
    }
}

}  // namespace
}  // namespace shelltest::briefingtest
