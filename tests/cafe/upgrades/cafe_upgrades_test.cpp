/*
 * Checks how the café's upgrade lists are read from configuration text, bound to profile slots for
 * a café number, offered, bought and un-bought, on a café world with fake rules and the recording
 * shell. Each test builds its lists with the text helpers below, calls Configure and then Bind,
 * and only then looks entries up and applies them. The shell's writes and flags show what reached
 * the profile, and the trace, the log capture and the items' probe messages show what the code
 * reported along the way.
 */
#include "cafe/upgrades/cafe_upgrades.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cafe/items/kc_boss.h"
#include "tests/cafe/upgrades/upgrade_test_support.h"

namespace upgradetest {
namespace {

using Strings = std::vector<std::string>;

// Seven worker records, cook1 the first.
std::string SevenWorkers()
{
    // Workers are numbered from 1 to 7, so cook7 exists as a worker and the slot test can show
    // that a seventh worker gets no slot, not that it is missing.
    std::string workers = "<workers>";
    for (int n = 1; n <= 7; ++n)
        workers += R"(<worker name="cook)" + std::to_string(n) + R"(" work_time="5"/>)";
    return workers + "</workers>";
}

// Levels are written as plain numbers, so a test can pass values outside 1..3 such as 0 or 4.
std::string Functional(const std::string& object, const std::string& name, int minLevel = 1, int maxLevel = 3)
{
    return R"(<functional name=")" + name + R"(" object=")" + object + R"(" min_level=")" +
           std::to_string(minLevel) + R"(" max_level=")" + std::to_string(maxLevel) + R"("/>)";
}

// One nested object element per item name; these are the items that buying reskins.
std::string Visual(const std::string& object, const std::string& name, int minLevel = 1, int maxLevel = 3,
                   const Strings& items = {})
{
    std::string text = R"(<visual name=")" + name + R"(" object=")" + object + R"(" min_level=")" +
                       std::to_string(minLevel) + R"(" max_level=")" + std::to_string(maxLevel) + R"(">)";
    for (const std::string& item : items)
        text += R"(<object name=")" + item + R"("/>)";
    return text + "</visual>";
}

// Where each entry keeps its bought flag; entries outside the table have none, so buying them writes nothing,
// and nothing ever lands past the profile's 29 flags.
TEST_F(UpgradeTest, EveryEntryBindsTheSlotOfTheTableOrNone)
{
    // slot is the profile flag the entry must bind to, or -1 for none; for example, bar oak with
    // min_level 2 expects 21.
    const struct Case {
        bool visual;
        const char* object;
        const char* name;
        int minLevel;
        int slot;
    } cases[] = {
        {false, "cook2", "speed", 1, 7},
        {false, "cook2", "tidiness", 1, 1},
        {false, "cook1", "tidiness", 0, 0},
        {false, "cook6", "speed", 1, 11},
        {false, "cook7", "speed", 1, -1},  // a seventh worker would take the heroine's slot
        {false, "cook7", "tidiness", 1, -1},
        {false, "boss", "speed", 1, 12},
        {false, "bonus", "money", 1, 13},
        {false, "boss", "money", 1, -1},
        {false, "cook3", "money", 1, -1},
        {false, "stranger", "speed", 1, -1},
        {true, "floor", "tiles", 1, 14},
        {true, "worker_table", "steel", 1, 15},
        {true, "bar", "oak", 2, 21},
        {true, "decor", "plants", 3, 27},
        {true, "client_table_round", "cloth", 3, 28},
        {true, "floor", "stone", 0, -1},
        {true, "bar", "glass", 4, -1},
        {true, "window", "curtains", 1, -1},
    };
    std::string lists;
    for (const Case& c : cases)
        lists += c.visual ? Visual(c.object, c.name, c.minLevel) : Functional(c.object, c.name, c.minLevel);
    // Started before Configure and Bind, so whatever either of them logs about entries without a
    // slot is caught; Take empties the capture.
    LogCapture log;
    Configure(SevenWorkers() + "<upgrade>" + lists + "</upgrade>");
    // Bound to café 1 although two cases have min_level 2 and 3, so a slot does not depend on the
    // bound café being in the entry's range.
    Bind(1);
    const std::string logged = log.Take();

    // Collects, in case order, the slot of each case that has one; RecordingShell records every
    // call, even out-of-range ones, so a -1 case that wrote anything would show up here.
    std::vector<int> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.object) + " " + c.name);
        UpgradeEntry& entry = Entry(c.object, c.name);
        EXPECT_EQ(entry.slot, c.slot);
        // Every entry is bought, slotted or not: HasUpgrade must stay false for the -1 cases and
        // turn true for the rest.
        upgrades().ApplyUpgrade(entry, true);
        EXPECT_EQ(upgrades().HasUpgrade(c.object, c.name), c.slot >= 0);
        if (c.slot >= 0)
            expected.push_back(c.slot);
    }
    // Equal only if each slotted purchase wrote exactly once and in table order, so the writes
    // begin 7, 1, 0.
    EXPECT_EQ(shell.writes, expected);
    // Only four of the slotless cases are checked for their own log line; the others are only
    // checked not to write.
    for (const char* line :
         {"upgrade 'speed' of worker 'cook7': only the first 6 workers have upgrades, it is number 7",
          "visual upgrade 'stone' of 'floor': min_level 0 is outside 1..3",
          "visual upgrade 'glass' of 'bar': min_level 4 is outside 1..3",
          "visual upgrade 'curtains': object 'window' is in none of the groups"})
        EXPECT_NE(logged.find(line), std::string::npos) << line << "\nin:\n" << logged;

    // A second bind over unchanged lists must add nothing to the log, although the same eight
    // entries are still slotless.
    Bind(1);
    EXPECT_EQ(log.Take(), "") << "each entry without a slot is logged once";
}

// The career keeps the flags in the profile, survival its own: one does not see the other's.
TEST_F(UpgradeTest, CareerFlagsLiveInTheProfileSurvivalFlagsOnTheBoard)
{
    Configure(SevenWorkers() + "<upgrade>" + Functional("cook2", "speed") + Functional("bonus", "money") +
              Visual("bar", "oak", 2) + "</upgrade>");
    // Slot 7 is cook2 speed's, as the table test shows; it is set directly in the profile with
    // nothing bought.
    shell.flags[7] = true;
    Bind(2);
    EXPECT_TRUE(rules.HasUpgrade("cook2", "speed")) << "read from the profile";
    EXPECT_FALSE(rules.HasUpgrade("bar", "oak"));
    EXPECT_FALSE(rules.HasUpgrade("cook2", "money")) << "no such entry";

    // Only the fake rules' level and mode change here, with no new Bind, yet the career flag stops
    // counting.
    Enter(2, true);
    EXPECT_FALSE(rules.HasUpgrade("cook2", "speed")) << "survival starts from its own flags";
    upgrades().ApplyUpgrade(Entry("bar", "oak"), true);
    upgrades().ApplyUpgrade(Entry("bonus", "money"), true);
    EXPECT_TRUE(rules.HasUpgrade("bar", "oak"));
    EXPECT_TRUE(rules.HasUpgrade("bonus", "money"));
    upgrades().ApplyUpgrade(Entry("bonus", "money"), false);
    EXPECT_FALSE(rules.HasUpgrade("bonus", "money"));
    // Two purchases and one un-purchase in survival, none of which reaches the shell.
    EXPECT_TRUE(shell.writes.empty()) << "survival leaves the profile alone";

    // Back in the career at another level, the profile still holds only slot 7, and bar oak,
    // bought only in survival, reads as not bought.
    Enter(16, false);
    EXPECT_EQ(shell.Bought(), std::vector<int>{7});
    EXPECT_FALSE(rules.HasUpgrade("bar", "oak"));
}

// The heroine keeps her speed's entry while the lists stand and asks its flag every time: through buying and
// un-buying, the profile written behind the board's back, survival's own flags and the lists read again (the entry
// gone, then back at another place), she answers as the board's look-up by name does.
TEST_F(UpgradeTest, TheHeroinesSpeedUpgradeIsAnsweredAsTheBoardAnswers)
{
    // Exposes KCBoss's protected query so the test can call it directly.
    struct ProbeBoss : KCBoss {
        using KCBoss::IsSpeedUpgradeBought;
        using KCBoss::KCBoss;
    };
    ProbeBoss boss(cafe);
    // Three list shapes: her entry after bonus money, no entry at all, and her entry first, so its
    // position in the list changes across the steps.
    const std::string withSpeed =
        "<upgrade>" + Functional("bonus", "money") + Functional("boss", "speed") + "</upgrade>";
    const std::string withoutSpeed = "<upgrade>" + Functional("bonus", "money") + "</upgrade>";
    const std::string speedFirst =
        "<upgrade>" + Functional("boss", "speed") + Functional("cook2", "speed") + Functional("bonus", "money") +
        "</upgrade>";
    // The steps build on one another: the flag 12 set at step four is still set when the career
    // resumes at step seven and when the lists are read again at step nine.
    const struct Step {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"configured", [&] { Configure(SevenWorkers() + withSpeed); Bind(1); }},
        {"bought", [&] { upgrades().ApplyUpgrade(Entry("boss", "speed"), true); }},
        {"un-bought", [&] { upgrades().ApplyUpgrade(Entry("boss", "speed"), false); }},
        {"the profile written directly", [&] { shell.flags[12] = true; }},
        {"survival's own flags", [&] { Enter(3, true); }},
        {"bought in survival", [&] { upgrades().ApplyUpgrade(Entry("boss", "speed"), true); }},
        {"back to the career", [&] { Enter(3, false); }},
        {"the lists read without her entry", [&] { Configure(SevenWorkers() + withoutSpeed); Bind(1); }},
        {"the lists read with her entry first", [&] { Configure(SevenWorkers() + speedFirst); Bind(1); }},
        {"the profile's flag cleared", [&] { shell.flags[12] = false; }},
    };
    // Indexed by the walkerShortcuts setting: answers[true] is the reply with shortcuts on,
    // answers[false] the reply with them off.
    bool answers[2] = {false, false};
    int bought = 0;
    for (const Step& step : steps) {
        step.change();
        for (const bool shortcuts : {true, false}) {
            WorldSettings settings;
            settings.walkerShortcuts = shortcuts;
            World().SetSettings(settings);
            answers[shortcuts] = boss.IsSpeedUpgradeBought();
        }
        // Restores the default settings before the next step changes anything.
        World().SetSettings({});
        EXPECT_EQ(answers[true], rules.HasUpgrade("boss", "speed")) << step.what;
        EXPECT_EQ(answers[false], answers[true]) << step.what;
        bought += answers[true] ? 1 : 0;
    }
    // The answer is true after buying, after the profile write, after the survival purchase, after
    // the return to the career and after the re-read with her entry first, and false after the
    // other five steps.
    EXPECT_EQ(bought, 5) << "bought, in the profile, in survival, back in the career, read again";
}

// Offered: entries of the kind that are not bought, in the café's range and whose worker is in the level and
// seen; never more than six, in list order.
TEST_F(UpgradeTest, OffersTheUnboughtEntriesOfTheCafeAndItsSeenWorkers)
{
    // cook1's worker is seen from the start and cook2's stays hidden until later, so only cook1
    // speed is offered at first.
    StandInWorker first(cafe, "worker01", "cook1");
    StandInWorker second(cafe, "worker02", "cook2");
    first.SetVisible(true);
    // Sixteen entries in list order, eight functional then eight visual; for café 2, decor lamps
    // needs café 3 and bar glass is the seventh entry in range.
    Configure(SevenWorkers() + "<upgrade>" + Functional("bonus", "money") + Functional("boss", "speed", 2) +
              Functional("cook1", "speed") + Functional("cook2", "speed") + Functional("cook1", "tidiness", 1, 1) +
              Functional("cook3", "speed") + Functional("cook7", "speed") + Functional("stranger", "speed") +
              Visual("floor", "tiles", 1) + Visual("bar", "oak", 1) + Visual("decor", "plants", 1) +
              Visual("client_table", "cloth", 1) + Visual("worker_table", "steel", 1) +
              Visual("floor", "stone", 2) + Visual("bar", "glass", 2) + Visual("decor", "lamps", 3, 3) + "</upgrade>");
    // Linked after Configure, which reads the worker configs; cook3 has a config but no worker,
    // which is what "not in the level" means here.
    state.workerConfigs["cook1"].worker = &first;
    state.workerConfigs["cook2"].worker = &second;
    Bind(2);
    const Strings functional = {"bonus money", "boss speed", "cook1 speed"};
    EXPECT_EQ(Names(upgrades().CollectOfferedUpgrades(1)), functional)
        << "cook2 is hidden, cook3 is not in the level, cook1's tidiness is for café 1 only, cook7 and the "
           "stranger cannot be bought";
    // Only this first collection's trace is checked: one offer line per offered entry, in order.
    EXPECT_EQ(TakeTrace(), (Strings{"offer bonus money", "offer boss speed", "offer cook1 speed"}));

    second.SetVisible(true);
    // With cook2 now seen and boss speed bought, boss speed drops out and cook2 speed joins at the
    // end.
    upgrades().ApplyUpgrade(Entry("boss", "speed"), true);
    EXPECT_EQ(Names(upgrades().CollectOfferedUpgrades(1)), (Strings{"bonus money", "cook1 speed", "cook2 speed"}));
    // Unlinking the worker removes its entry again, even though the worker was seen.
    state.workerConfigs["cook2"].worker = nullptr;
    EXPECT_EQ(Names(upgrades().CollectOfferedUpgrades(1)), (Strings{"bonus money", "cook1 speed"}));

    const Strings visual = {"floor tiles",         "bar oak",     "decor plants",
                            "client_table cloth", "worker_table steel", "floor stone"};
    // Seven visual entries qualify for café 2, and the list stops at six, leaving out bar glass.
    EXPECT_EQ(Names(upgrades().CollectOfferedUpgrades(2)), visual) << "six at most";
    upgrades().ApplyUpgrade(Entry("bar", "oak"), true);
    // Once bar oak is bought, bar glass moves up into sixth place.
    EXPECT_EQ(Names(upgrades().CollectOfferedUpgrades(2)).back(), "bar glass");
    Bind(1);
    // Café 1 drops floor stone and bar glass (min_level 2) and lamps, and bar oak is bought, which
    // leaves tiles, plants, cloth and steel.
    EXPECT_EQ(Names(upgrades().CollectOfferedUpgrades(2)).size(), 4u) << "café 1 offers no min_level 2 entry";
    // Only kinds 1 and 2 offer anything; 0, 3 and -1 give empty lists.
    for (int kind : {0, 3, -1})
        EXPECT_TRUE(upgrades().CollectOfferedUpgrades(kind).empty()) << kind;
    EXPECT_TRUE(upgrades().CollectOfferedUpgrades().empty()) << "a career level without an upgrade kind";
}

// Bought, a visual upgrade puts its items into the level's upgrade skin and tells them; un-bought, back to the
// default skin. A level that loads with it bought shows the skin at once, without the message, in its cafés only.
TEST_F(UpgradeTest, VisualUpgradesSwitchTheirItemsSkins)
{
    // Both items use the probe effect, so TakeMessages can see on_upgrade and on_downgrade.
    CreateScene(R"(<object class="item" name="bar_a" effect="probe"/>
                   <object class="item" name="bar_b" effect="probe"/>)");
    Place(R"(<object name="bar_a" skin="plain"/><object name="bar_b" skin="plain"/>)");
    KCItem* a = FindItem("bar_a");
    KCItem* b = FindItem("bar_b");
    ASSERT_TRUE(a && b);
    // bar_gone names no item in the scene; buying must log an error for it and still reskin the
    // other two items.
    Configure("<upgrade>" + Visual("bar", "oak", 2, 3, {"bar_a", "bar_b", "bar_gone"}) + "</upgrade>");
    LogCapture log;
    Bind(2);
    // Café 2 is inside 2..3, but the entry is not bought, so the placed skin stays.
    EXPECT_EQ(a->GetSkin(), "plain");

    upgrades().ApplyUpgrade(Entry("bar", "oak"), true);
    // gold comes from Bind's default upgradeSkin.
    EXPECT_EQ(a->GetSkin(), "gold");
    EXPECT_EQ(b->GetSkin(), "gold");
    EXPECT_EQ(TakeMessages(a), Strings{"on_upgrade"});
    EXPECT_EQ(TakeMessages(b), Strings{"on_upgrade"});
    EXPECT_NE(log.Take().find("ERROR: Cannot find upgrade item 'bar_gone'"), std::string::npos);
    EXPECT_EQ(TakeTrace(), (Strings{"buy bar oak", "skin bar_a gold", "skin bar_b gold"}));

    upgrades().ApplyUpgrade(Entry("bar", "oak"), false);
    // plain comes from Bind's default defaultSkin, applied on un-buying.
    EXPECT_EQ(a->GetSkin(), "plain");
    EXPECT_EQ(TakeMessages(a), Strings{"on_downgrade"});
    EXPECT_EQ(TakeTrace(), (Strings{"unbuy bar oak", "skin bar_a plain", "skin bar_b plain"}));

    upgrades().ApplyUpgrade(Entry("bar", "oak"), true);
    TakeMessages(a);
    TakeTrace();
    // Reset by hand, so the binds below show whether binding by itself applies the skin.
    a->SetSkin("plain", true);
    // The entry is bought, but café 1 is outside 2..3, so the item keeps plain.
    Bind(1, "silver");
    EXPECT_EQ(a->GetSkin(), "plain") << "café 1 is outside the upgrade's range";
    // Café 3 is in range: the bound skin, here silver, is applied at bind time with no upgrade
    // message, while the trace still lists each reskin.
    Bind(3, "silver");
    EXPECT_EQ(a->GetSkin(), "silver");
    EXPECT_EQ(b->GetSkin(), "silver");
    EXPECT_TRUE(TakeMessages(a).empty());
    EXPECT_EQ(TakeTrace(), (Strings{"skin bar_a silver", "skin bar_b silver"}));
}

// A worker's upgrade has the worker take its upgraded values again; one not in the level is left alone.
TEST_F(UpgradeTest, AWorkersUpgradeReachesTheWorker)
{
    StandInWorker cook(cafe, "worker02", "cook2");
    Configure(SevenWorkers() + "<upgrade>" + Functional("cook2", "speed") + Functional("cook2", "tidiness") +
              Functional("cook1", "speed") + "</upgrade>");
    state.workerConfigs["cook2"].worker = &cook;
    Bind(1);
    upgrades().ApplyUpgrade(Entry("cook2", "speed"), true);
    EXPECT_TRUE(cook.IsSpeedBought());
    EXPECT_FALSE(cook.IsTidinessBought());
    upgrades().ApplyUpgrade(Entry("cook1", "speed"), true);
    upgrades().ApplyUpgrade(Entry("cook2", "speed"), false);
    EXPECT_FALSE(cook.IsSpeedBought());
    // Only slot 6, cook1 speed, stays set; un-buying cook2 speed cleared its slot.
    EXPECT_EQ(shell.Bought(), std::vector<int>{6});
}

// Elements missing one of their four attributes are skipped; long texts are cut; numbers that do not read are 0
// and so offered nowhere and bought never.
TEST_F(UpgradeTest, ReadingSkipsIncompleteElementsAndHoldsTexts)
{
    // 300 characters, longer than the 127 that are kept.
    const std::string longName(300, 'x');
    // The first four functional elements each lack one of name, object, min_level and max_level;
    // the second upgrade element is read too and adds floor tiles after the cut entry.
    Configure(R"(<upgrade>
        <functional object="boss" min_level="1" max_level="3"/>
        <functional name="speed" min_level="1" max_level="3"/>
        <functional name="speed" object="boss" max_level="3"/>
        <functional name="speed" object="boss" min_level="1"/>
        <functional name="money" object="bonus" min_level="1" max_level="3"/>
        <visual name=")" + longName + R"(" object="floor" min_level="one" max_level="3">
          <object name="floor_a"/><object/><object name=")" + longName + R"("/>
        </visual>
      </upgrade>
      <upgrade><visual name="tiles" object="floor" min_level="1" max_level="3"/></upgrade>)");
    ASSERT_EQ(upgrades().GetFunctional().size(), 1u);
    EXPECT_EQ(upgrades().GetFunctional()[0].object, "bonus");
    ASSERT_EQ(upgrades().GetVisual().size(), 2u);
    const UpgradeEntry& cut = upgrades().GetVisual()[0];
    EXPECT_EQ(cut.name, std::string(127, 'x'));
    // min_level "one" does not read as a number, so it becomes 0, which gets no slot and is never
    // offered.
    EXPECT_EQ(cut.minLevel, 0);
    // The nameless object element is dropped, and the long item name is cut like the entry's name.
    EXPECT_EQ(cut.objects, (Strings{"floor_a", std::string(127, 'x')}));
    Bind(1);
    EXPECT_EQ(cut.slot, -1);
    // For café 1 and kind 2, the cut entry with min_level 0 is left out, leaving floor tiles.
    EXPECT_EQ(Names(upgrades().CollectOfferedUpgrades(2)), Strings{"floor tiles"});

    // Reading empty text empties both lists, and bonus money, no longer listed, reads as not
    // bought.
    Configure("");
    EXPECT_TRUE(upgrades().GetFunctional().empty());
    EXPECT_TRUE(upgrades().GetVisual().empty());
    EXPECT_FALSE(rules.HasUpgrade("bonus", "money"));
}

}  // namespace
}  // namespace upgradetest
