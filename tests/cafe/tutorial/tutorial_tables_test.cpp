#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cafe/hud/kboard_hud.h"
#include "cafe/screen/cafe_screen.h"
#include "cafe/tutorial/tutorial_tables.h"
#include "engine/ui/kc_tutorial_dialog.h"
#include "engine/xml/xml_access.h"
#include "engine/xml/xml_document.h"
#include "tests/cafe/tutorial/tutorial_test_support.h"
#include "tests/engine/textures/engine_content.h"
#include "tests/support/build_paths.h"

namespace tutorialtest {
namespace {

using enum TutorialKey;
using enum TutorialAction;

// Every table of the game holds together: each next index leads into the table, each dialog it names is one of
// the HUD's, the scripted values are piece types.
TEST(TutorialTables, EveryIndexAndDialogOfEveryTableIsKnown)
{
    const struct {
        const char* name;
        const TutorialTable* table;
        std::size_t steps;
    } tables[] = {
        {"main", &MainTutorialTable(), 50},      {"coin", BonusTutorialTable(0), 2},
        {"happy", BonusTutorialTable(1), 2},     {"speed", BonusTutorialTable(3), 2},
        {"ice", BonusTutorialTable(4), 2},
    };
    const auto known = [](const std::string& list) {
        for (const std::string& name : SplitTutorialList(list)) {
            if (std::ranges::find(kHudTutorialDialogs, name) == kHudTutorialDialogs.end())
                return name;
        }
        return std::string();
    };
    for (const auto& t : tables) {
        SCOPED_TRACE(t.name);
        ASSERT_NE(t.table, nullptr);
        EXPECT_EQ(t.table->steps.size(), t.steps);
        const int count = static_cast<int>(t.table->steps.size());
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(i);
            std::vector<const TutorialStep*> records{&t.table->steps[static_cast<std::size_t>(i)]};
            for (const TutorialStep& alternative : records[0]->alternatives)
                records.push_back(&alternative);
            for (const TutorialStep* record : records) {
                EXPECT_TRUE(record->nextStep == -1 || (record->nextStep >= 0 && record->nextStep < count));
                EXPECT_EQ(known(record->showDialogs), "");
                EXPECT_EQ(known(record->hideDialogs), "");
                EXPECT_TRUE(record->alternatives.empty() || record == records[0]);
                EXPECT_GE(record->delay, 0.0f);
            }
        }
        for (int value : t.table->scriptedValues) {
            EXPECT_GE(value, 0);
            EXPECT_LE(value, 4);
        }
    }
    EXPECT_EQ(MainTutorialTable().scriptedValues, (std::vector<int>{0, 2, 2, 1, 2, 0}));
    EXPECT_EQ(BonusTutorialTable(2), nullptr);
}

// The places a note may name, and what names each item a step may unlock, by where it stands in the first café:
// the cooks' counters from left to right, the guests at the bar from left to right, the family tables by depth
// (lower on screen is nearer), the wash stand.
std::map<std::string, std::set<std::string>> PlacesOfTheScene(XmlNode objects)
{
    struct Item {
        std::string name;
        int x = 0;
        int y = 0;
    };
    std::map<std::string, std::vector<Item>> rows;  // counters, bar, tables: each in the order of its place
    std::map<std::string, std::set<std::string>> places;
    for (XmlNode object : XmlSelectNodes(objects, "object")) {
        std::string name;
        Item item;
        XmlReadString(object, "name", name);
        XmlReadInt(object, "pos_x", item.x);
        XmlReadInt(object, "pos_y", item.y);
        item.name = name;
        if (name.starts_with("table"))
            rows["counter"].push_back(item);
        else if (name.starts_with("client_place"))
            rows["bar"].push_back(item);
        else if (name.starts_with("client_sit_place"))
            rows["table"].push_back(item);
        else if (name == "wash_stand")
            places[name].insert("wash stand");
    }
    for (auto& [row, items] : rows) {
        std::ranges::sort(items, [&](const Item& a, const Item& b) { return row == "table" ? a.y > b.y : a.x < b.x; });
        for (std::size_t i = 0; i < items.size(); ++i) {
            std::set<std::string>& named = places[items[i].name];
            const bool first = i == 0;
            const bool last = i + 1 == items.size();
            if (row == "counter") {
                named.insert(first ? "left counter" : last ? "right counter" : "middle counter");
            } else if (row == "bar") {
                named.insert("the bar");
                static const char* const kOrdinals[] = {"first guest", "second guest", "third guest"};
                if (i < std::size(kOrdinals))
                    named.insert(kOrdinals[i]);
            } else {
                static const char* const kFront[] = {"front table", "near table"};
                static const char* const kBack[] = {"back table", "far table"};
                for (const char* word : first ? kFront : kBack)
                    named.insert(word);
            }
        }
    }
    return places;
}

// A note that names a place names the place of what its step unlocks: "the left counter" is the left one of the
// scene, "the front table" the table nearest the player. The notes are the game's English texts, the places the
// first café's scene; a note's text is "tut_" and its dialog's name after "tutorial" (as content/ui/ui_xml.py
// labels them).
TEST(TutorialTables, EveryNoteNamesThePlaceOfWhatItsStepUnlocks)
{
    std::ifstream texts(testing_support::sourcePath("content/text/en.txt"));
    ASSERT_TRUE(texts) << "content/text/en.txt";
    std::map<std::string, std::string> loc;
    for (std::string line; std::getline(texts, line);) {
        const std::size_t tab = line.find('\t');
        if (!line.starts_with("#") && tab != std::string::npos)
            loc[line.substr(0, tab)] = line.substr(tab + 1);
    }
    std::ifstream sceneFile(testing_support::sourcePath("content/cfg/scene_cafe1.xml"));
    ASSERT_TRUE(sceneFile) << "content/cfg/scene_cafe1.xml";
    const std::string sceneText((std::istreambuf_iterator<char>(sceneFile)), std::istreambuf_iterator<char>());
    const std::unique_ptr<XmlDocument> scene = enginetest::ParseXml(sceneText);
    ASSERT_TRUE(scene);
    const std::map<std::string, std::set<std::string>> places =
        PlacesOfTheScene(XmlSelectNode(scene->Node(), "root/objects"));
    ASSERT_EQ(places.at("client_sit_place02"), (std::set<std::string>{"front table", "near table"}));

    const std::regex named(R"(\b(left counter|middle counter|right counter|front table|back table|far table|)"
                           R"(near table|wash stand|the bar|first guest|second guest|third guest)\b)");
    int notesNamingPlaces = 0;
    for (const TutorialTable* table : {&MainTutorialTable(), BonusTutorialTable(0), BonusTutorialTable(1),
                                       BonusTutorialTable(3), BonusTutorialTable(4)}) {
        for (const TutorialStep& step : table->steps) {
            std::vector<const TutorialStep*> records{&step};
            for (const TutorialStep& alternative : step.alternatives)
                records.push_back(&alternative);
            for (const TutorialStep* record : records) {
                std::set<std::string> unlocked;
                for (const std::string& item : SplitTutorialList(record->unlockObjects))
                    if (places.contains(item))
                        unlocked.insert(places.at(item).begin(), places.at(item).end());
                for (const std::string& dialog : SplitTutorialList(record->showDialogs)) {
                    std::string id = "tut_" + dialog.substr(std::string("tutorial").size());
                    if (id.starts_with("tut__"))
                        id.erase(4, 1);
                    ASSERT_TRUE(loc.contains(id)) << id;
                    std::string text = loc.at(id);
                    std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
                    bool counted = false;
                    for (std::sregex_iterator it(text.begin(), text.end(), named), end; it != end; ++it) {
                        EXPECT_TRUE(unlocked.contains(it->str()))
                            << id << " \"" << loc.at(id) << "\" names " << it->str()
                            << ", which its step does not unlock";
                        if (!counted)
                            ++notesNamingPlaces;
                        counted = true;
                    }
                }
            }
        }
    }
    EXPECT_GT(notesNamingPlaces, 10) << "the lessons' notes are read";
}

using MainTutorialWalk = TutorialTest;

// A player follows level 1's lessons: each step gets the key it waits for (key-0 steps and the fades by updates
// alone). At step 35 the rush ends first, so the scene is reset and the rush lesson starts again at step 34; the
// second time through it is served in full. Locks and dialogs are checked on the way; at the end nothing is
// locked or shown any more.
TEST_F(MainTutorialWalk, FromTheFirstStepToTheLast)
{
    std::map<int, std::function<void()>> checks;
    checks[1] = [this] {
        EXPECT_FALSE(tutorial().IsActionAllowed(PatienceFalls));
        EXPECT_TRUE(tutorial().IsActionAllowed(TidinessRecovers));
        EXPECT_FALSE(tutorial().IsActionAllowed(TidinessFalls));
        EXPECT_FALSE(tutorial().IsActionAllowed(WorkProgresses));
        EXPECT_TRUE(tutorial().IsActionAllowed(ClientsArrive));
        EXPECT_FALSE(tutorial().IsActionAllowed(MiniGame));
        for (const char* name : {"table01", "client_place01", "client_sit_place02", "trash_bin", "wash_stand"})
            EXPECT_FALSE(tutorial().IsObjectAllowed(name)) << name;
        EXPECT_TRUE(tutorial().IsObjectAllowed("boss"));
    };
    checks[2] = [this] {
        EXPECT_TRUE(hud.Shows("tutorial1"));
        EXPECT_FALSE(tutorial().IsActionAllowed(ClientsArrive));
        EXPECT_TRUE(tutorial().IsObjectAllowed("client_place01"));
    };
    checks[8] = [this] {
        EXPECT_TRUE(hud.Shows("tutorial6"));
        EXPECT_FALSE(hud.Shows("tutorial5"));
        EXPECT_TRUE(tutorial().IsActionAllowed(WorkProgresses));
        EXPECT_TRUE(tutorial().IsActionAllowed(TidinessFalls));
        EXPECT_FALSE(tutorial().IsObjectAllowed("table03"));
    };
    checks[15] = [this] { EXPECT_TRUE(tutorial().IsActionAllowed(ClientsArrive)); };
    checks[34] = [this] {
        EXPECT_TRUE(tutorial().IsActionAllowed(MiniGame));
        EXPECT_TRUE(hud.Shows("tutorial20a"));
        EXPECT_TRUE(hud.Shows("tutorial20a1"));
        EXPECT_FALSE(hud.Shows("tutorial19"));
        EXPECT_TRUE(tutorial().IsObjectAllowed("table01"));
        rules.GetRushBonus().timer = 2.0f;
    };
    checks[33] = [this] { EXPECT_EQ(tutorial().RushTimeout(6.0f), 6.0f); };
    checks[35] = [this] {
        // The lesson's notes wait for their reader: the rush lasts longer than the café's own.
        EXPECT_GT(tutorial().RushTimeout(6.0f), 10.0f);
        EXPECT_EQ(rules.GetRushBonus().timer, 0.0f);
        EXPECT_TRUE(tutorial().IsObjectAllowed("table02"));
    };
    checks[42] = [this] {
        EXPECT_EQ(tutorial().NextScriptedValue(), 0);
        EXPECT_EQ(tutorial().NextScriptedValue(), 2);
    };
    checks[43] = [this] {
        EXPECT_FALSE(hud.Shows("tutorial20a2"));
        EXPECT_FALSE(hud.Shows("tutorial20a"));
        EXPECT_FALSE(tutorial().IsObjectAllowed("table02"));
        EXPECT_TRUE(hud.overlay.visible);
    };
    checks[44] = [this] {
        EXPECT_EQ(hud.overlay.GetAlpha(), 1.0f);
        EXPECT_TRUE(hud.Shows("tutorial21b"));
        EXPECT_EQ(tutorial().NextScriptedValue(), 0) << "the scene reset rewinds the scripted pieces";
    };
    checks[47] = [this] {
        EXPECT_TRUE(hud.Shows("tutorial22"));
        EXPECT_FALSE(hud.Shows("tutorial21a"));
        EXPECT_EQ(miniGame.calls.back(), "enable 4");
    };

    tutorial().Start(1);
    std::vector<int> visited{0, tutorial().GetStepIndex()};
    bool rushEndedOnce = false;
    const TutorialTable& table = MainTutorialTable();
    while (tutorial().IsRunning()) {
        const int index = tutorial().GetStepIndex();
        if (auto check = checks.find(index); check != checks.end()) {
            SCOPED_TRACE(index);
            check->second();
        }
        // One note at a time (the rush lesson's banner aside).
        EXPECT_LE(std::ranges::count_if(hud.shown, [](const std::string& name) { return name != "tutorial20a"; }),
                  1)
            << index;
        const TutorialStep& step = table.steps[static_cast<std::size_t>(index)];
        int updates = 0;
        if (index == 35 && !rushEndedOnce) {
            rushEndedOnce = true;
            tutorial().ApplyRule(RushEnded);
        } else if (step.key == Delay || step.key == FadeInEnded || step.key == FadeOutEnded) {
            updates = TickUntilStepChanges();
            ASSERT_GT(updates, 0) << "step " << index << " never fired";
        } else {
            tutorial().ApplyRule(step.key);
            ASSERT_NE(tutorial().GetStepIndex(), index) << "step " << index;
        }
        // A key-0 step waits out the delay of the step before it.
        if (step.key == Delay && index > 0) {
            const float delay = table.steps[static_cast<std::size_t>(visited[visited.size() - 2])].delay;
            EXPECT_GE(updates, static_cast<int>(delay * 100.0f + 0.5f)) << "step " << index;
            EXPECT_LE(updates, static_cast<int>(delay * 100.0f + 0.5f) + 1) << "step " << index;
        }
        if (tutorial().IsRunning())
            visited.push_back(tutorial().GetStepIndex());
    }

    std::vector<int> expected;
    for (int i = 0; i <= 35; ++i)
        expected.push_back(i);
    for (int i : {42, 43, 44, 45})
        expected.push_back(i);
    for (int i = 34; i <= 41; ++i)
        expected.push_back(i);
    for (int i = 46; i <= 49; ++i)
        expected.push_back(i);
    EXPECT_EQ(visited, expected);
    EXPECT_TRUE(hud.shown.empty()) << *hud.shown.begin();
    EXPECT_FALSE(hud.skipPanel);
    EXPECT_FALSE(hud.overlay.visible);
    EXPECT_EQ(miniGame.calls.back(), "enable all");
    EXPECT_TRUE(Traced("tutorial step 35 alt"));
    EXPECT_TRUE(Traced("tutorial step 49"));
    EXPECT_EQ(trace.back(), "tutorial finished");
}

// With the café board's own HUD built from a ui description: a bonus tutorial starts only when the HUD has its
// dialog, and then shows it. (Needs the board's screen to build its HUD.)
TEST(TutorialOnTheBoardHud, ABonusTutorialNeedsItsDialogOnTheHud)
{
    std::string ui = R"(<root><element name="hud" type="kcdialog" width="1024" height="768">)";
    for (const std::string& name : kHudTutorialDialogs) {
        if (name != "tutorial_bonus_happy")
            ui += R"(<element name=")" + name + R"(" type="kctutorial" width="100" height="100"/>)";
    }
    ui += R"(<element name="tutor_reset_widget" type="kcdialog" width="1024" height="768"/>)";
    ui += "</element></root>";
    XmlDocument document;
    ASSERT_TRUE(XmlLoadBytes(ui, document));
    KCBoard_Game3 board;
    CafeScreen& screen = CafeScreen::Attach(board, nullptr, XmlSelectNode(document.Node(), "root"));
    ASSERT_NE(screen.GetHud(), nullptr);
    CafeState& state = board.GetState();

    state.tutorial.StartBonusTutorial(1);
    EXPECT_FALSE(state.tutorial.IsRunning());
    state.tutorial.StartBonusTutorial(0);
    EXPECT_TRUE(state.tutorial.IsRunning());
    EXPECT_FALSE(state.tutorial.IsActionAllowed(TutorialAction::Everything));
    KCCandyWidget* dialog = screen.GetHud()->FindChild("tutorial_bonus_coin");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->visible);
    auto* tutorialDialog = dynamic_cast<KCTutorialDialog*>(dialog);
    ASSERT_NE(tutorialDialog, nullptr);
    tutorialDialog->OnButtonRelease(0);  // the screen hears the dialog's button
    EXPECT_FALSE(dialog->visible);
    EXPECT_TRUE(state.tutorial.IsActionAllowed(TutorialAction::Everything));
}

}  // namespace
}  // namespace tutorialtest
