#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "board/paths/kc_character_info.h"
#include "cafe/board/kc_board_game3.h"
#include "cafe/upgrades/upgrade_slots.h"
#include "cafe/world/level_read_ahead.h"
#include "engine/anm/anm_file.h"
#include "engine/anm/kc_anim_controller.h"
#include "engine/app/dev_settings.h"
#include "engine/app/engine_log.h"
#include "framework/app/app_data_dir.h"
#include "framework/app/shared_image.h"
#include "framework/text/string_convert.h"
#include "framework/widgets/widget_manager.h"
#include "graphics/imagefiles/image_readers.h"
#include "platform/system/threads.h"
#include "tests/cafe/board/cafe_board_test_support.h"
#include "tools/anm/anm_text.h"
#include "tools/anm/anm_writer.h"

namespace kc_board_game3_config_test {

namespace {

using cafetest::CafeBoardTest;

// Levels 1-15 are café 1, 16-35 café 2, 36-59 café 3; beyond the career each number logs its warning.
TEST(CafeNumbering, CafeAndDayFollowTheLevel)
{
    testing_support::TempDir data;
    const std::string savedData = Plix::GetAppDataDir();
    Plix::SetAppDataDir(data.path() + "/");
    DebugSettings* settings = DebugSettings::Get();
    ASSERT_NE(settings, nullptr);
    settings->Master = true;
    const struct {
        int level;
        bool survival;
        int survivalDay;
        int cafe;
        int day;
    } cases[] = {{1, false, 0, 1, 1},  {15, false, 0, 1, 15}, {16, false, 0, 2, 1},  {35, false, 0, 2, 20},
                 {36, false, 0, 3, 1}, {59, false, 0, 3, 24}, {2, true, 7, 2, 7},   {3, true, 1, 3, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(KCBoard_Game3::ChapterOf(c.level, c.survival), c.cafe) << c.level;
        EXPECT_EQ(CafeLevelRules::DayOf(c.level, c.survival, c.survivalDay), c.day) << c.level;
    }
    EXPECT_EQ(testing_support::readWholeFile(data.file("casual.log")), "");
    EXPECT_EQ(KCBoard_Game3::ChapterOf(60, false), 3);
    EXPECT_EQ(CafeLevelRules::DayOf(60, false, 0), 1);
    EXPECT_EQ(KCBoard_Game3::ChapterOf(150, false), 1);
    EXPECT_EQ(KCBoard_Game3::ChapterOf(250, false), 2);
    EXPECT_EQ(KCBoard_Game3::ChapterOf(300, false), 3);
    settings->Master = false;
    Plix::SetAppDataDir(savedData);
    EXPECT_EQ(testing_support::readWholeFile(data.file("casual.log")),
              "WARNING: Cafe Detection FAILED for level 60\nWARNING: Day Detection FAILED for level 60\n");
}

TEST_F(CafeBoardTest, LevelOverridesLastUntilTheLevelIsUnloadedAndAreSavedOnce)
{
    LoadConfig(R"(<perses><pers name="boss" move_speed="200"/></perses>)");
    CafeState& cafe = State();
    ClientSkinConfig client;
    client.patienceSpeed = 5;
    client.moneyGreen = 30;
    client.moneyYellow = 20;
    client.moneyRed = 10;
    client.lossMoney = 10;
    client.startPatience = 60;
    cafe.clientSkins["a"] = client;
    cafe.clientSkins["b"] = client;
    WorkerConfig worker;
    worker.workTime = 1.5f;
    worker.tidinessUp = 5;
    worker.tidinessDown = 2;
    cafe.workerConfigs["cook"] = worker;

    // Each record listed twice: the second entry must not save the first one's values as the configured ones.
    WriteLevel("l001.xml", R"(override_boss_speed="300")", R"(<params normal="30" expert="50"/>
      <override_workers><worker name="cook" work_time="6" worker_start_stamina="40"/>
        <worker name="cook" tidiness_down="25"/><worker name="nobody" work_time="1"/></override_workers>
      <override_clients><client name="a" client_patience_speed="8" client_money01_g="40" client_start_stamina="70"/>
        <client name="a" client_money01_y="25"/><client name="ghost" client_money01_g="1"/></override_clients>
      <override_clients_hard><client name="b" client_losses_money="99"/></override_clients_hard>)");
    WriteLevel("l002.xml", R"(override_boss_speed="400")", R"(<params normal="30" expert="50"/>)");

    ASSERT_TRUE(board_->LoadLevelNow(1, false, false));
    const ClientSkinConfig& a = cafe.clientSkins["a"];
    EXPECT_FLOAT_EQ(a.patienceSpeed, 8);
    EXPECT_EQ(a.moneyGreen, 40);
    EXPECT_EQ(a.moneyYellow, 25);
    EXPECT_EQ(a.moneyRed, 10);
    EXPECT_FLOAT_EQ(a.startPatience, 100);  // the last entry has no start patience
    EXPECT_EQ(cafe.clientSkins["b"].lossMoney, 10);  // the hard list is for hard mode only
    const WorkerConfig& cook = cafe.workerConfigs["cook"];
    EXPECT_FLOAT_EQ(cook.workTime, 6);
    EXPECT_FLOAT_EQ(cook.tidinessDown, 25);
    EXPECT_FLOAT_EQ(cook.startTidiness, 100);
    EXPECT_FLOAT_EQ(board_->World().Characters().Find("boss")->move_speed, 300);
    EXPECT_EQ(cafe.clientSkins.count("ghost"), 0u);

    ASSERT_TRUE(board_->LoadLevelNow(2, false, false));
    EXPECT_FLOAT_EQ(board_->World().Characters().Find("boss")->move_speed, 400);
    EXPECT_FLOAT_EQ(a.patienceSpeed, 5);
    EXPECT_EQ(a.moneyGreen, 30);
    EXPECT_EQ(a.moneyYellow, 20);
    EXPECT_EQ(a.lossMoney, 10);
    EXPECT_FALSE(a.overridden);
    EXPECT_FLOAT_EQ(cook.workTime, 1.5f);
    EXPECT_FLOAT_EQ(cook.tidinessUp, 5);
    EXPECT_FLOAT_EQ(cook.tidinessDown, 2);
    board_->UnloadLevel();
    EXPECT_FLOAT_EQ(board_->World().Characters().Find("boss")->move_speed, 200);

    ASSERT_TRUE(board_->LoadLevelNow(1, false, true));
    EXPECT_EQ(cafe.clientSkins["b"].lossMoney, 99);
    EXPECT_EQ(a.moneyGreen, 30);  // in hard mode only the hard list counts
    board_->UnloadLevel();
    EXPECT_EQ(cafe.clientSkins["b"].lossMoney, 10);
}

TEST_F(CafeBoardTest, GoalsAndTheHardModeOpeningCarryOverFromTheLevelBefore)
{
    WriteLevel("l001.xml", "", R"(<params normal="30" expert="50"/>
      <hard_mode_desc start_delay="10" start_time_passed_mult="2" additional_clients="3"/>)");
    WriteLevel("l002.xml", R"(upgrade="vis")", R"(<params normal="40"/>)");
    WriteLevel("l003.xml", R"(upgrade="free")", R"(<hard_mode_desc start_time_passed_mult="0" additional_clients="-4"/>)");

    ASSERT_TRUE(board_->LoadLevelNow(1, false, true));
    EXPECT_EQ(board_->Rules().GetLevelParams().upgradeSkin, "gold");
    EXPECT_EQ(board_->Rules().GetLevelParams().defaultSkin, "plain");
    EXPECT_EQ(board_->Rules().GetLevelUpgradeKind(), 0);
    ASSERT_TRUE(board_->LoadLevelNow(2, false, true));
    EXPECT_EQ(board_->Rules().GetLevelParams().goal, 40);
    EXPECT_EQ(board_->Rules().GetLevelParams().expertGoal, 50);
    EXPECT_EQ(board_->Rules().GetLevelUpgradeKind(), 2);
    const HardModeParams& opening = State().hardMode;
    EXPECT_FLOAT_EQ(opening.startDelay, 10);
    EXPECT_FLOAT_EQ(opening.startTimePassedMult, 2);
    EXPECT_EQ(opening.additionalClients, 3);

    // Without params the goals are 0; a divisor of 0 means no acceleration and a negative count is held to 0.
    ASSERT_TRUE(board_->LoadLevelNow(3, false, true));
    EXPECT_EQ(board_->Rules().GetLevelParams().goal, 0);
    EXPECT_EQ(board_->Rules().GetLevelParams().expertGoal, 0);
    EXPECT_EQ(board_->Rules().GetLevelUpgradeKind(), 0);
    EXPECT_FLOAT_EQ(opening.startDelay, 10);
    EXPECT_EQ(opening.startTimePassedMult, 0.0f);
    EXPECT_EQ(opening.additionalClients, 0);
}

TEST_F(CafeBoardTest, TheBonusValuesComeFromTheLevelElementAndAreZeroWithoutIt)
{
    LoadConfig(R"(<level valBonusCoin3="20" valBonusCoin4="40" valBonusCoin3Upgrade="30" valBonusCoin4Upgrade="60"
      bonus_wstamina="15" bonus_cstamina="10" bonus_iceagetimeout="4" client_pause="1"/>)");
    const BonusValues& bonus = State().bonus;
    EXPECT_EQ(bonus.coin3, 20);
    EXPECT_EQ(bonus.coin4, 40);
    EXPECT_EQ(bonus.coin3Upgrade, 30);
    EXPECT_EQ(bonus.coin4Upgrade, 60);
    EXPECT_FLOAT_EQ(bonus.workerStamina, 15);
    EXPECT_FLOAT_EQ(bonus.clientStamina, 10);
    EXPECT_FLOAT_EQ(bonus.iceAgeTimeout, 4);
    EXPECT_FLOAT_EQ(bonus.clientPause, 1);
    LoadConfig(R"(<level valBonusCoin3="-5" bonus_iceagetimeout="-1"/>)");
    EXPECT_EQ(bonus.coin3, 0);
    EXPECT_EQ(bonus.coin4, 0);
    EXPECT_FLOAT_EQ(bonus.iceAgeTimeout, 0);
    LoadConfig("");
    EXPECT_FLOAT_EQ(bonus.clientPause, 0);
}

// Records of the given names, each drawing from the given picture.
AnmFile Records(const std::vector<std::pair<std::string, std::string>>& records)
{
    AnmFile file;
    for (const auto& [name, image] : records) {
        AnmRecord record;
        record.name = name;
        record.image = image;
        file.records.push_back(std::move(record));
    }
    return file;
}

TEST(CafeClientPictures, EachVisitNamesThePicturesItsMembersRecordsDrawFrom)
{
    std::map<std::string, AnmFile> files;
    files["client_stand_down"] = Records({{"client_stand_downanntlidle_green", "tex/legs_ann.png"},
                                          {"client_stand_downanntlgo_happy", "tex/legs_ann.png"},
                                          {"client_stand_downannatlidle_green", "tex/legs_anna.png"},
                                          {"client_stand_downbobtlidle_green", "tex/legs_bob.png"}});
    files["client_stand_up"] = Records({{"client_stand_upanntlidle_green", "tex/body_ann.png"},
                                        {"client_stand_upanntlgo_happy", ""}});
    files["client_sitting_up"] = Records({{"client_sitting_upanntlscandal", "tex/seat_ann.png"},
                                          {"client_sitting_upcytlscandal", "tex/seat_cy.png"}});
    files["client_sitting_head"] = Records({{"client_sitting_headcytlscandal02", "tex/head_cy.png"}});
    const LevelReadAhead::PartAnimations animations = [&files](const char* part) -> const AnmFile* {
        const auto found = files.find(part);
        return found == files.end() ? nullptr : &found->second;  // the standing head has no animations
    };
    const auto names = [&](const std::string& type, std::array<std::string, 4> persons) {
        return LevelReadAhead::ClientPictureNames(type, persons, animations);
    };
    // Each picture once; another skin that begins with the same letters is not this one; a record that shows
    // nothing names nothing; the second person of a standing client is nobody.
    EXPECT_EQ(names("client", {"ann", "bob", "", ""}), (std::vector<std::string>{"tex/legs_ann.png", "tex/body_ann.png"}));
    EXPECT_EQ(names("family", {"ann", "", "cy", ""}),
              (std::vector<std::string>{"tex/seat_ann.png", "tex/seat_cy.png", "tex/head_cy.png"}));
    EXPECT_TRUE(names("client", {"", "bob", "", ""}).empty());
    EXPECT_TRUE(names("party", {"ann", "", "", ""}).empty());
}

// The pictures of a day are decoded off the main thread while it loads (the scene's parts' and the first guests')
// and behind it (the later guests'), under the names the parts draw from: a guest who comes decodes nothing on the
// main thread.
TEST_F(CafeBoardTest, TheDaysPicturesAreDecodedAheadOfTheirUseOffTheMainThread)
{
    plat::markMainThread();
    Write("scene.xml", R"(<root><param upgrade_skin="gold" default_skin="plain"/><objects>
        <object class="pickable" name="counter" rgn="0 0 10 0 10 10 0 10"><part name="stove"/></object>
        <object class="pickable" name="shelf" rgn="0 0 10 0 10 10 0 10"><part name="shelf"/></object>
      </objects></root>)");
    const char* const parts[] = {"client_stand_down", "client_stand_up", "client_stand_head", "stove", "shelf"};
    std::filesystem::create_directories(dir_.path() + "/anm");
    std::filesystem::create_directories(dir_.path() + "/tex");
    for (const char* part : parts) {
        std::string text;
        for (const std::string skin : {"ann", "bob", "plain"}) {
            const std::string picture = std::string("tex/") + part + "_" + skin + ".png";
            ImageLib::Image image;
            ASSERT_TRUE(image.Allocate(4, 4));
            std::fill(image.GetBits(), image.GetBits() + 16, 0xFF336699u);
            ASSERT_TRUE(WritePngImage(dir_.path() + "/" + picture, image));
            for (const char* state : {"idle_green", "go_happy"})
                text += std::string("record ") + part + skin + "tl" + state + "\nimage " + picture +
                        "\nframe 0 0 4 4 -2 -4\n";
        }
        AnmFile file;
        std::string bytes;
        ASSERT_TRUE(AnmTool::ParseAnmText(text, &file) && AnmTool::EncodeAnm(file, &bytes));
        Write(std::string("anm/") + part + ".anm", bytes);
    }
    WriteLevel("l001.xml", "", R"(<events_queue>
        <time_point time="90" type="client" person1="bob"/>
        <time_point time="1" type="client" person1="ann"/>
      </events_queue>)");
    const auto decoded = [this](const std::string& name) {
        // The later guests' pictures are still being decoded: the table is read under its lock.
        std::lock_guard<plat::RecursiveMutex> lock(engine_->DisplayLock());
        const auto& entries = engine_->SharedImages();
        const auto found = entries.find({Plix::StringToUpper(name), std::string()});
        return found != entries.end() && found->second->image.load() != nullptr;
    };

    ASSERT_TRUE(board_->LoadLevelNow(1, false, false));
    // The scene's and the first guest's pictures came with the load (the stove's in every skin it has); the later
    // guest's follow.
    EXPECT_TRUE(decoded("tex/client_stand_head_ann.png"));
    EXPECT_TRUE(decoded("tex/stove_plain.png"));
    EXPECT_TRUE(decoded("tex/stove_bob.png"));
    EXPECT_FALSE(decoded("tex/shelf_plain.png")) << "an object the day does not place";
    board_->WaitForLevelPictures();
    EXPECT_TRUE(decoded("tex/client_stand_down_bob.png"));
    EXPECT_EQ(engine_->MainThreadDecodes(), 0);

    // A guest's parts find their pictures decoded.
    for (const char* part : {"client_stand_down", "client_stand_up", "client_stand_head", "stove"}) {
        KCAnimController anim(nullptr);
        ASSERT_TRUE(anim.Load(part));
        for (const char* skin : {"ann", "bob"}) {
            ASSERT_TRUE(anim.PlayByName(std::string(part) + skin + "tlidle_green", false));
            EXPECT_NE(anim.GetImage(anim.GetCurrentRecord()), nullptr);
        }
    }
    EXPECT_EQ(engine_->MainThreadDecodes(), 0);

    // The day's end lets them go a step at a time: the shared ones a share a step (all of these in one), then
    // the preloader in a step of its own; after that nothing is held ahead, and the unseen items' go.
    ASSERT_TRUE(board_->ReleaseLevelPicturesStep()) << "the share";
    engine_->CleanSharedImages();
    EXPECT_FALSE(decoded("tex/client_stand_down_bob.png"));
    EXPECT_TRUE(board_->ReleaseLevelPicturesStep()) << "the preloader";
    EXPECT_FALSE(board_->ReleaseLevelPicturesStep());

    // The pictures go with the level.
    board_->UnloadLevel();
    engine_->CleanSharedImages();
    EXPECT_FALSE(decoded("tex/client_stand_down_bob.png"));

    // An object placed in a skin of its own brings that skin's pictures only.
    Write("cfg/l002.xml", R"(<level doc="scene.xml"><objects><object name="counter" skin="bob"/></objects></level>)");
    ASSERT_TRUE(board_->LoadLevelNow(2, false, false));
    EXPECT_TRUE(decoded("tex/stove_bob.png"));
    EXPECT_FALSE(decoded("tex/stove_ann.png"));
    EXPECT_FALSE(decoded("tex/stove_plain.png"));
}

// An application that makes no display images (the headless harness) has nothing to decode ahead: its days load
// without the picture workers, and no shared picture is asked for.
TEST_F(CafeBoardTest, WithoutDisplayImagesNothingIsDecodedAhead)
{
    Write("scene.xml", R"(<root><objects>
        <object class="pickable" name="counter" rgn="0 0 10 0 10 10 0 10"><part name="stove"/></object>
      </objects></root>)");
    AnmFile file;
    std::string bytes;
    ASSERT_TRUE(AnmTool::ParseAnmText("record stoveidle\nimage tex/stove.png\nframe 0 0 4 4 -2 -4\n", &file) &&
                AnmTool::EncodeAnm(file, &bytes));
    Write("anm/stove.anm", bytes);
    WriteLevel("l001.xml", "", "");
    const auto asked = [this] {
        std::lock_guard<plat::RecursiveMutex> lock(engine_->DisplayLock());
        return engine_->SharedImages().count({"TEX/STOVE.PNG", std::string()});
    };
    ASSERT_TRUE(board_->LoadLevelNow(1, false, false));
    board_->WaitForLevelPictures();
    EXPECT_EQ(asked(), 1u) << "with display images the scene's picture is taken ahead";

    board_->Shutdown();
    board_.reset();
    Plix::AppServices services = fakes_.Services();
    services.images = nullptr;
    engine_ = fakes_.MakeEngine(dir_.path(), std::move(services));
    services_ = std::make_unique<EngineBoardServices>(*engine_);
    board_ = std::make_unique<cafetest::TestCafeBoard>(&shell_, services_.get());
    screen_ = &CafeScreen::Attach(*board_, engine_.get(), enginetest::Root(*ui_));
    ASSERT_TRUE(board_->LoadLevelNow(1, false, false));
    board_->WaitForLevelPictures();
    EXPECT_EQ(asked(), 0u);
}

// An item of a visual upgrade is decoded in its upgraded skin only on a day that may show that skin: one that
// offers visual upgrades (bought at its end, in front of the room), or once its upgrade is bought.
TEST_F(CafeBoardTest, AnUpgradedSkinIsDecodedOnlyOnDaysThatMayShowIt)
{
    plat::markMainThread();
    Write("scene.xml", R"(<root><param upgrade_skin="up" default_skin=""/><objects>
        <object class="item" name="floor01"><part name="room"/></object>
        <object class="item" name="plant01"><part name="plant"/></object>
      </objects></root>)");
    std::filesystem::create_directories(dir_.path() + "/anm");
    std::filesystem::create_directories(dir_.path() + "/tex");
    for (const std::string part : {"room", "plant"}) {
        std::string text;
        for (const std::string skin : {"", "up"}) {
            const std::string picture = "tex/" + part + skin + ".png";
            ImageLib::Image image;
            ASSERT_TRUE(image.Allocate(4, 4));
            std::fill(image.GetBits(), image.GetBits() + 16, 0xFF336699u);
            ASSERT_TRUE(WritePngImage(dir_.path() + "/" + picture, image));
            text += "record " + part + skin + "idle\nimage " + picture + "\nframe 0 0 4 4 0 0\n";
        }
        AnmFile file;
        std::string bytes;
        ASSERT_TRUE(AnmTool::ParseAnmText(text, &file) && AnmTool::EncodeAnm(file, &bytes));
        Write("anm/" + part + ".anm", bytes);
    }
    LoadConfig(R"(<upgrade><visual name="warm" object="floor" min_level="1" max_level="1">
        <object name="floor01"/></visual></upgrade>)");
    const auto decoded = [this](const std::string& name) {
        std::lock_guard<plat::RecursiveMutex> lock(engine_->DisplayLock());
        const auto& entries = engine_->SharedImages();
        const auto found = entries.find({Plix::StringToUpper(name), std::string()});
        return found != entries.end() && found->second->image.load() != nullptr;
    };
    const struct {
        const char* upgrade;
        bool bought;
        bool upgradedRoom;
    } days[] = {{"func", false, false}, {"", false, false}, {"vis", false, true}, {"func", true, true}};
    int level = 0;
    for (const auto& day : days) {
        ++level;
        shell_.boughtUpgrades.clear();
        if (day.bought)
            shell_.boughtUpgrades.insert(UpgradeSlots::Visual("floor", 1));
        Write("cfg/l00" + std::to_string(level) + ".xml", std::string(R"(<level doc="scene.xml" upgrade=")") +
                                                           day.upgrade + R"("><objects><object name="floor01"/>
            <object name="plant01"/></objects></level>)");
        ASSERT_TRUE(board_->LoadLevelNow(level, false, false));
        board_->WaitForLevelPictures();
        EXPECT_TRUE(decoded("tex/room.png")) << level;
        EXPECT_EQ(decoded("tex/roomup.png"), day.upgradedRoom) << level;
        EXPECT_TRUE(decoded("tex/plantup.png")) << level << ": an item of no upgrade keeps every skin";
        board_->UnloadLevel();
        engine_->CleanSharedImages();
    }
}

// Required elements that are missing read as nothing; a level and its preloading still load.
TEST_F(CafeBoardTest, ALevelWithoutItsRequiredElementsStillLoads)
{
    LoadConfig("");
    Write("bare.xml", "<root/>");
    Write("cfg/l001.xml", R"(<level doc="bare.xml"><events_queue>
      <time_point time="1" type="client" person1="ann"/><time_point time="2" type="family" person2="bob"/>
      <time_point time="3" type="client" person1="ann"/></events_queue></level>)");
    ASSERT_TRUE(board_->LoadLevelNow(1, false, false));
    EXPECT_EQ(board_->Rules().GetLevelParams().upgradeSkin, "");
    EXPECT_EQ(board_->Rules().GetLevelParams().goal, 0);
    EXPECT_TRUE(board_->IsPlaying());
}

}  // namespace

}  // namespace kc_board_game3_config_test
