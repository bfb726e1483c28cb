/*
 * Tests period items: machines that become ready a configured time after activation and after each
 * pick-up. The fixture loads period_items configurations into the state, builds a machine scene
 * with a four-animation part, and steps the world clock in whole seconds. A fake heroine interacts
 * in two phases, a test and then the pick-up. The tests cover how configurations are read, the
 * ready timing, animation changes, the random period, the tutorial lock and who may take from a
 * machine.
 */
#include <string>

#include <gtest/gtest.h>

#include "cafe/items/kc_period_item.h"
#include "tests/cafe/items/cafe_item_test_support.h"
#include "tests/engine/app/scripted_random.h"

namespace {

using itemtest::Record;

// Machines read from a configuration; whole-second steps keep the game clock exact.
class PeriodItemTest : public cafetest::CafeItemTest {
protected:
    PeriodItemTest()
    {
        // This heroine is the one machines serve; a FakeHeroine with another name is refused.
        World().SetHeroine(&heroine);
        WriteAnm("machine", Record("machineidle", "loop", 10, 1) + Record("machineactivation", "forward", 10, 2) +
                                Record("machineready", "loop", 10, 1) + Record("machinedeactivation", "forward", 10, 2));
    }

    void Configure(const std::string& items)
    {
        // Wraps the entries in root/period_items. Each call replaces every earlier configuration,
        // as the first test checks.
        config = enginetest::ParseXml("<root><period_items>" + items + "</period_items></root>");
        LoadPeriodItemConfigs(state, XmlSelectNode(config->Node(), "root"));
    }
    KCPeriodItem* MakeMachine(const char* name, const char* thing = "0300")
    {
        // The item's name also selects its configuration, and the thing attribute becomes its
        // product.
        CreateScene(std::string(R"(<object class="period_item" name=")") + name + R"(" thing=")" + thing +
                    R"("><part name="machine"/></object>)");
        PlaceAndActivate(std::string(R"(<object name=")") + name + R"("/>)");
        return Item<KCPeriodItem>(name);
    }
    // Whole seconds until the machine is ready (at most limit).
    int SecondsUntilReady(KCPeriodItem* machine, int limit = 60)
    {
        // Readiness is checked before each step, so a machine that is already ready returns 0.
        // After limit steps it returns limit if it became ready on the last step, otherwise -1.
        for (int s = 0; s < limit; ++s) {
            if (machine->IsReady())
                return s;
            Step(1.0f);
        }
        return machine->IsReady() ? limit : -1;
    }
    // The heroine's visit, both phases.
    bool Take(KCPeriodItem* machine)
    {
        // The first phase only tests and changes nothing; && skips the pick-up phase when the test
        // fails.
        return machine->Interact(&heroine, true) && machine->Interact(&heroine, false);
    }

    std::unique_ptr<XmlDocument> config;
    cafetest::FakeHeroine heroine{cafeWorld};
};

TEST_F(PeriodItemTest, ConfigurationsCarryMissingKeysOverAndKeepTheFirstOfAName)
{
    // juice lacks timeout_min and takes 2 from coffee. The second coffee is dropped, but its 9/9
    // carries over to tea, while the nameless 1/1 entry is skipped entirely and carries nothing
    // over. bad is clamped to 0 and 3600.
    Configure(R"(<period_item name="coffee" timeout_min="2" timeout_max="4"/>
                 <period_item name="juice" timeout_max="6"/>
                 <period_item name="coffee" timeout_min="9" timeout_max="9"/>
                 <period_item timeout_min="1" timeout_max="1"/>
                 <period_item name="tea"/>
                 <period_item name="bad" timeout_min="-3" timeout_max="99999"/>)");
    struct Case {
        const char* name;
        float min;
        float max;
    };
    const Case cases[] = {{"coffee", 2, 4}, {"juice", 2, 6}, {"tea", 9, 9}, {"bad", 0, 3600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PeriodItemConfig* found = FindPeriodItemConfig(state, c.name);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->timeoutMin, c.min);
        EXPECT_EQ(found->timeoutMax, c.max);
    }
    EXPECT_EQ(FindPeriodItemConfig(state, "milk"), nullptr);
    // coffee, juice, tea and bad: the duplicate and the nameless entry add no configurations.
    EXPECT_EQ(state.periodItemConfigs.size(), 4u);

    Configure(R"(<period_item name="milk" timeout_min="1" timeout_max="1"/>)");
    EXPECT_EQ(FindPeriodItemConfig(state, "coffee"), nullptr) << "a new reading starts empty";
}

TEST_F(PeriodItemTest, AFixedPeriodMakesItReadyExactlyThatLongAfterActivationAndEachPickUp)
{
    Configure(R"(<period_item name="coffee_machine" timeout_min="5" timeout_max="5"/>)");
    KCPeriodItem* machine = MakeMachine("coffee_machine");
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->product, "0300");
    EXPECT_EQ(machine->GetCurrentAnim(), "idle");
    EXPECT_EQ(SecondsUntilReady(machine), 5);
    // When the period ends the machine is ready but still plays activation, which turns into ready
    // once it finishes, as the next test shows.
    EXPECT_EQ(machine->GetCurrentAnim(), "activation");
    EXPECT_TRUE(Take(machine));
    EXPECT_FALSE(machine->IsReady());
    EXPECT_EQ(machine->GetCurrentAnim(), "deactivation");
    EXPECT_EQ(SecondsUntilReady(machine), 5);
    // An extra second while ready changes nothing, because the next period starts only at the
    // pick-up, so it is again five seconds.
    Step(1.0f);
    EXPECT_TRUE(Take(machine));
    EXPECT_EQ(SecondsUntilReady(machine), 5);
    EXPECT_EQ(trace, (std::vector<std::string>{"ready coffee_machine 0300", "taken coffee_machine 0300",
                                               "ready coffee_machine 0300", "taken coffee_machine 0300",
                                               "ready coffee_machine 0300"}));
}

TEST_F(PeriodItemTest, ItsAnimationsReturnToTheStateWhenTheyEnd)
{
    Configure(R"(<period_item name="coffee_machine" timeout_min="1" timeout_max="1"/>)");
    KCPeriodItem* machine = MakeMachine("coffee_machine");
    Step(1.0f);
    ASSERT_EQ(machine->GetCurrentAnim(), "activation");
    // Three tenths of a second end the activation animation; the same span after the pick-up ends
    // deactivation, which falls back to idle.
    Steps(3, 0.1f);
    EXPECT_EQ(machine->GetCurrentAnim(), "ready");
    EXPECT_TRUE(Take(machine));
    Steps(3, 0.1f);
    EXPECT_EQ(machine->GetCurrentAnim(), "idle");
    EXPECT_FALSE(machine->IsReady());
}

TEST_F(PeriodItemTest, ThePeriodIsDrawnFromTheEnginesSource)
{
    Configure(R"(<period_item name="coffee_machine" timeout_min="2" timeout_max="4"/>)");
    // A draw of 0 gives timeout_min and kEngineRandomMax gives timeout_max; each round supplies
    // exactly one scripted draw.
    for (int draw : {0, kEngineRandomMax}) {
        SCOPED_TRACE(draw);
        enginetest::ScriptedRandom scripted{{draw}};
        enginetest::ScopedRandomSource scoped{&scripted};
        KCPeriodItem* machine = MakeMachine("coffee_machine");
        EXPECT_EQ(SecondsUntilReady(machine), draw == 0 ? 2 : 4);
        // Removes the machine so the next round can build one under the same name.
        World().DestroyItems();
    }
}

TEST_F(PeriodItemTest, TheTutorialsLockHoldsThePeriod)
{
    Configure(R"(<period_item name="coffee_machine" timeout_min="5" timeout_max="5"/>)");
    bool locked = false;
    World().Clock().SetLockQuery([&locked] { return locked; });
    KCPeriodItem* machine = MakeMachine("coffee_machine");
    Steps(2, 1.0f);
    locked = true;
    // Two seconds ran before the lock, and the ten locked seconds count for nothing, leaving 5 - 2
    // = 3.
    Steps(10, 1.0f);
    EXPECT_FALSE(machine->IsReady());
    EXPECT_EQ(machine->GetReadyRemaining(), 3.0f);
    locked = false;
    EXPECT_EQ(SecondsUntilReady(machine), 3);
}

TEST_F(PeriodItemTest, OnlyTheHeroineWithAFreeHandTakesFromAReadyMachine)
{
    Configure(R"(<period_item name="coffee_machine" timeout_min="1" timeout_max="1"/>)");
    KCPeriodItem* machine = MakeMachine("coffee_machine");
    EXPECT_FALSE(machine->Interact(&heroine, true)) << "not ready yet";
    Step(1.0f);
    ASSERT_TRUE(machine->IsReady());

    // Same world but another name: refused even though the machine is ready.
    cafetest::FakeHeroine stranger{cafeWorld, "boss2"};
    EXPECT_FALSE(machine->Interact(&stranger, true));
    EXPECT_FALSE(machine->Interact(nullptr, true));
    struct Case {
        const char* primary;
        const char* secondary;
        bool takes;
    };
    // Only two full hands refuse; any free hand, primary or secondary, accepts.
    const Case cases[] = {{"0100", "0200", false}, {"0100", "", true}, {"", "0200", true}, {"", "", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hands " << c.primary << " / " << c.secondary);
        heroine.SetHands(c.primary, c.secondary);
        EXPECT_EQ(machine->Interact(&heroine, true), c.takes);
        EXPECT_TRUE(machine->IsReady()) << "the test changes nothing";
    }
    heroine.SetHands("0100", "0200");
    // The pick-up phase is refused as well while both hands are full.
    EXPECT_FALSE(machine->Interact(&heroine, false));
    Steps(3, 1.0f);
    EXPECT_TRUE(machine->IsReady()) << "both hands full: it stays ready";
    heroine.SetHands("0100", "");
    EXPECT_TRUE(Take(machine));
    EXPECT_FALSE(machine->IsReady());
}

// Without a configuration the machine is ready as soon as it can be.
TEST_F(PeriodItemTest, AMachineWithoutConfigurationIsReadyAgainRightAfterAPickUp)
{
    Configure(R"(<period_item name="coffee_machine" timeout_min="5" timeout_max="5"/>)");
    KCPeriodItem* machine = MakeMachine("wash_stand", "wash");
    // coffee_machine is configured but wash_stand is not, so its period falls back to zero.
    EXPECT_EQ(machine->GetConfig().timeoutMin, 0.0f);
    EXPECT_EQ(machine->GetConfig().timeoutMax, 0.0f);
    Step();
    EXPECT_TRUE(machine->IsReady());
    EXPECT_TRUE(Take(machine));
    EXPECT_FALSE(machine->IsReady());
    // A zero period makes the machine ready again after a single step.
    Step();
    EXPECT_TRUE(machine->IsReady());
}

}  // namespace
